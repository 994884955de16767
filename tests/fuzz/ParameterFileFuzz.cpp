// Fuzz target: any bytes as a parameter file. The parser never crashes and
// either refuses with a message or gives a set whose every value lies in its
// register's range and which reads back unchanged from its own JSON.
#include "paramsets/ParameterSetFormat.h"

#include <cstdio>
#include <cstdlib>

using namespace zephan;

namespace {

void check(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "parameter file fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParameterSetResult result = parseParameterJson(json);
    check(bool(result.set) == result.error.isEmpty(), "a set and a message, or neither");
    if (!result.set) return 0;
    check(!firstRangeProblem(*result.set), "an accepted value out of range");
    const ParameterSetResult again = parseParameterJson(toParameterJson(*result.set));
    check(bool(again.set), "a set's own JSON is refused");
    check(again.set->values == result.set->values && again.set->model == result.set->model &&
              again.set->revision == result.set->revision && again.set->axis == result.set->axis &&
              again.set->program == result.set->program && again.set->saved == result.set->saved,
          "a set changes on its way through JSON");
    return 0;
}
