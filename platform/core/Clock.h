#pragma once
// The library's clock and random source. Code asks these services for the time and for random
// numbers, never the system directly, so tests can set both.
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <memory>

namespace cg {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, bound).
    virtual std::uint32_t bounded(std::uint32_t bound) = 0;
};

// The current services. The defaults read the system clock and a seeded generator.
Clock& clock();
RandomSource& random();
QDateTime now();
QDate today();

// Replaces the service while the guard lives (tests); nullptr restores the default.
void setClock(std::shared_ptr<Clock> clock);
void setRandom(std::shared_ptr<RandomSource> random);

// A clock that stays where it is set until moved.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }
    void advanceSecs(qint64 secs) { at_ = at_.addSecs(secs); }
private:
    QDateTime at_;
};

// A deterministic sequence for tests.
class SequenceRandom : public RandomSource {
public:
    explicit SequenceRandom(std::uint32_t seed = 1) : state_(seed) {}
    std::uint32_t bounded(std::uint32_t bound) override;
private:
    std::uint64_t state_;
};

// Installs a fixed clock for the guard's life.
class ScopedClock {
public:
    explicit ScopedClock(QDateTime at);
    ~ScopedClock();
    FixedClock& clock() { return *clock_; }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
private:
    std::shared_ptr<FixedClock> clock_;
};

} // namespace cg
