// The media work running in the process, counted by the parts that do it for as long as they
// run: screen grab loops, video encoders and the media components' own threads. Whatever a
// stopped function left running shows here. Any thread.
#pragma once

namespace work {

enum class Part { Capture, Encoder, Thread };

int Running(Part part);

// One `part` running for the lifetime of this object.
class Counted {
public:
    explicit Counted(Part part);
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    const Part m_part;
};

}  // namespace work
