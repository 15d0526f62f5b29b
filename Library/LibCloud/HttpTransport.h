// HTTP transfers for the box client on one worker thread (libcurl's multi interface). A
// finished transfer calls its completion on the worker thread; the client posts it on to the
// main queue, which never waits on a transfer.
// The worker starts on the first submit, in the network namespace of the submitting thread;
// restart() stops it (pending transfers complete as failures) so the next submit starts anew.
// submit and restart: any thread; one lock guards the queue.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpTransfer {
    bool post = false;
    std::string url;   // without the form when posting
    std::string form;  // form-encoded; the query of a GET, the body of a POST
    double timeoutSeconds = 30.0;
    // ok: an answer with a 2xx status arrived whole (body capped at kMaxAnswerBytes).
    std::function<void(bool ok, std::string body)> done;
};

class HttpTransport {
public:
    static constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;  // far above any list answer

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void submit(HttpTransfer transfer);
    void restart();
    // Form-encodes one value (RFC 3986 unreserved kept, the rest %XX).
    static std::string escape(const std::string& text);

private:
    struct Worker;
    std::mutex m_lock;  // guards m_worker
    std::unique_ptr<Worker> m_worker;
};
