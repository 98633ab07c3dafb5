/*
 * Picks the run's seed once, from QX_FUZZ_SEED or std::random_device, prints it, and gives each
 * caller that seed plus its stream number.
 */
#include "QxFuzzSeed.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace qxtest {

namespace {

unsigned RunSeed() {
    static const unsigned seed = [] {
        unsigned chosen = 0;
        const char* given = std::getenv("QX_FUZZ_SEED");
        if (given && *given) {
            chosen = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
        } else {
            chosen = std::random_device()();
        }
        std::printf("fuzz seed %u (set QX_FUZZ_SEED=%u to run these inputs again)\n", chosen, chosen);
        std::fflush(stdout);
        return chosen;
    }();
    return seed;
}

}  // namespace

// Seed 1000 with stream 3 gives 1003; unsigned addition wraps past the maximum.
unsigned FuzzSeed(unsigned stream) { return RunSeed() + stream; }

}  // namespace qxtest
