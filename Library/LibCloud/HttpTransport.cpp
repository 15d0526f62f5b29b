#include "Library/LibCloud/HttpTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <deque>

namespace {

struct Active {
    HttpTransfer transfer;
    std::string body;
    bool overflow = false;
    curl_slist* headers = nullptr;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    const size_t bytes = size * count;
    if (bytes > HttpTransport::kMaxAnswerBytes - active->body.size()) {
        active->overflow = true;
        return 0;  // aborts the transfer
    }
    active->body.append(data, bytes);
    return bytes;
}

// A login form holds the plain password: its bytes are cleared before the memory is freed.
void wipe(std::string& text) {
    explicit_bzero(text.data(), text.size());
    text.clear();
}

void globalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}

}  // namespace

struct HttpTransport::Worker {
    std::mutex lock;  // guards queue and stopping
    std::deque<HttpTransfer> queue;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::vector<CURL*> open;  // worker thread only
    std::thread thread;

    Worker() {
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void add(HttpTransfer t) {
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    void start(HttpTransfer t) {
        CURL* easy = curl_easy_init();
        if (!easy) {  // out of memory: the request fails like any other
            wipe(t.form);
            if (t.done) t.done(false, {});
            return;
        }
        auto* active = new Active{std::move(t), {}, false, nullptr};
        const HttpTransfer& tr = active->transfer;
        std::string url = tr.url;
        if (!tr.post && !tr.form.empty()) url += "?" + tr.form;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(tr.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, active);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        active->headers =
            curl_slist_append(nullptr, "content-type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        if (tr.post) {
            // Sent from our own buffer, which lives until finish wipes it: a copy inside
            // libcurl would be freed with the password still in it.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(tr.form.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, tr.form.c_str());
        }
        curl_multi_add_handle(multi, easy);
        open.push_back(easy);
    }

    void finish(CURL* easy, bool transferOk) {
        Active* active = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &active);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        std::erase(open, easy);
        curl_slist_free_all(active->headers);
        wipe(active->transfer.form);
        const bool ok = transferOk && !active->overflow && status >= 200 && status < 300;
        if (active->transfer.done) active->transfer.done(ok, std::move(active->body));
        delete active;
    }

    void run() {
        for (;;) {
            std::deque<HttpTransfer> fresh;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stopping) break;
                fresh.swap(queue);
            }
            for (HttpTransfer& t : fresh) start(std::move(t));
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE)
                    finish(msg->easy_handle, msg->data.result == CURLE_OK);
            }
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        // Stopped: whatever is still open or queued fails.
        while (!open.empty()) finish(open.back(), false);
        std::deque<HttpTransfer> rest;
        {
            std::lock_guard<std::mutex> guard(lock);
            rest.swap(queue);
        }
        for (HttpTransfer& t : rest) {
            wipe(t.form);
            if (t.done) t.done(false, {});
        }
    }
};

HttpTransport::HttpTransport() { globalInit(); }

HttpTransport::~HttpTransport() = default;

void HttpTransport::submit(HttpTransfer transfer) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_worker) m_worker = std::make_unique<Worker>();
    m_worker->add(std::move(transfer));
}

void HttpTransport::restart() {
    std::unique_ptr<Worker> old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = std::move(m_worker);
    }
}

std::string HttpTransport::escape(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
