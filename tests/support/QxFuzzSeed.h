#pragma once
// The seed of the randomised tests: QX_FUZZ_SEED when it is set (to replay a failure), a
// fresh one for each run otherwise, printed either way so that a failure can be replayed.
namespace qxtest {

// The run's seed plus `stream`, so that each use draws its own numbers from one seed.
unsigned FuzzSeed(unsigned stream);

}  // namespace qxtest
