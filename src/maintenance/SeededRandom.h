#pragma once

#include <QtGlobal>
#include <random>

// The pseudo-random generator the scrambling draws from: values in [0, 1)
// in a sequence that the seed alone fixes, on every machine.
class SeededRandom
{
public:
    explicit SeededRandom(quint32 seed = 0)
        : m_engine(seed)
    {
    }

    void reseed(quint32 seed) { m_engine.seed(seed); }

    double next()
    {
        // 24 random bits give a double in [0, 1) exactly; the standard's
        // own distributions may differ between libraries.
        return double(m_engine() >> 8) / double(1 << 24);
    }

private:
    std::mt19937 m_engine;
};
