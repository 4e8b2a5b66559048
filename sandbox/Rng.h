#pragma once

#include <cstdint>

// Small deterministic generator (splitmix64): the same seed always gives the same dataset, and any
// single day of any account can be generated on its own.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    static std::uint64_t mix(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0)
    {
        Rng rng(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^ c);
        rng.next();
        return rng.next();
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi).
    double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53);
    }

    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }

private:
    std::uint64_t m_state;
};
