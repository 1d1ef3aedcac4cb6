#ifndef DETERMINISTICRANDOM_H
#define DETERMINISTICRANDOM_H

// A fixed linear congruential generator, so that every run of a benchmark writes the same bytes.
struct DeterministicRandom
{
    unsigned long long state = 20261231;

    unsigned next(unsigned bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(state >> 33) % bound;
    }
};

#endif
