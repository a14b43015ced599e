/*
 * Keeps one replaceable clock and one replaceable random source for the process, and routes the
 * free functions through whichever is current. ScopedClock swaps in a fixed clock through the same
 * setter that tests can call directly.
 */
#include "platform/core/Clock.h"

#include <QRandomGenerator>

namespace cg {
namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class SystemRandom : public RandomSource {
public:
    std::uint32_t bounded(std::uint32_t bound) override
    {
        // The range [0, 0) is empty, so a zero bound gives 0 without asking the generator.
        return bound == 0 ? 0 : QRandomGenerator::global()->bounded(bound);
    }
};

std::shared_ptr<Clock>& currentClock()
{
    // Built on first call, so static initialisers elsewhere can already ask for the time.
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}

std::shared_ptr<RandomSource>& currentRandom()
{
    static std::shared_ptr<RandomSource> r = std::make_shared<SystemRandom>();
    return r;
}

} // namespace

Clock& clock() { return *currentClock(); }
RandomSource& random() { return *currentRandom(); }
QDateTime now() { return clock().now(); }
QDate today() { return clock().now().date(); }

void setClock(std::shared_ptr<Clock> c)
{
    currentClock() = c ? std::move(c) : std::make_shared<SystemClock>();
}

void setRandom(std::shared_ptr<RandomSource> r)
{
    currentRandom() = r ? std::move(r) : std::make_shared<SystemRandom>();
}

std::uint32_t SequenceRandom::bounded(std::uint32_t bound)
{
    // 64-bit linear congruential step; good enough for repeatable test data.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Drops the low 33 bits, which repeat soonest in a generator modulo 2^64. The state has moved
    // on even when bound is 0.
    return bound == 0 ? 0 : static_cast<std::uint32_t>((state_ >> 33) % bound);
}

ScopedClock::ScopedClock(QDateTime at) : clock_(std::make_shared<FixedClock>(std::move(at)))
{
    setClock(clock_);
}

ScopedClock::~ScopedClock() { setClock(nullptr); }

} // namespace cg
