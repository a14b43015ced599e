#pragma once
// Shows the hourglass cursor while it lives; the previous cursor comes back also on an exception.

namespace cg {

class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace cg
