// How long the one JSON parser takes over hostile answer shapes: one object with a
// great many keys (the shape that made parsing grow with the square of the keys),
// and a list of the same size. Sizes are bytes of body. The "stock" cases run the
// JSON library's own parser on the same text, for comparison (its many-keys case
// only at the smaller size: it takes seconds there and close to a minute at 2.2 MB).
#include "toolkit/json.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// {"key_0000001":1,"key_0000002":1,...} of about the given size.
QByteArray manyKeys(qsizetype bytes)
{
    QByteArray body = "{";
    body.reserve(bytes + 32);
    for (int i = 1; body.size() < bytes; ++i) {
        if (i > 1)
            body += ',';
        body += "\"key_" + QByteArray::number(i).rightJustified(7, '0') + "\":1";
    }
    return body + '}';
}

// [1,1,1,...] of about the given size.
QByteArray longList(qsizetype bytes)
{
    QByteArray body(bytes / 2 * 2 + 1, ',');
    body[0] = '[';
    for (qsizetype i = 1; i < body.size(); i += 2)
        body[i] = '1';
    body[body.size() - 1] = ']';
    return body;
}

void parse(benchmark::State& state, const QByteArray& bytes)
{
    if (!parseJson(bytes))
        throw std::logic_error("benchmark body did not parse");
    for (auto _ : state) {
        auto body = parseJson(bytes);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void stockParse(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        Json body = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void parseManyKeys(benchmark::State& state)
{
    parse(state, manyKeys(state.range(0)));
}
void parseLongList(benchmark::State& state)
{
    parse(state, longList(state.range(0)));
}
void stockParseManyKeys(benchmark::State& state)
{
    stockParse(state, manyKeys(state.range(0)));
}
void stockParseLongList(benchmark::State& state)
{
    stockParse(state, longList(state.range(0)));
}

}  // namespace

// 10 MiB is the client's cap: the largest body any answer can bring.
BENCHMARK(parseManyKeys)->Arg(850 << 10)->Arg(2200 << 10)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(parseLongList)->Arg(850 << 10)->Arg(2200 << 10)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(stockParseManyKeys)->Arg(850 << 10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(stockParseLongList)->Arg(850 << 10)->Arg(2200 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
