// Windows-1250 decode and encode of a 10 MB buffer of mixed Polish text.
// Target: at least 300 MB/s each way on one core.
#include "core/Cp1250.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kBufferSize = 10 * 1024 * 1024;

QByteArray MixedPolishText()
{
    // The literal is UTF-16 and goes through EncodeCp1250 first, so the buffer holds real
    // Windows-1250 bytes, with Polish letters and typographic signs above 0x7F among plain ASCII.
    const QByteArray sample = EncodeCp1250(
        u"Faktura VAT nr 12/2007 z dnia 14 czerwca 2007 r. \u2013 Zażółć gęślą jaźń, "
        u"ŹRÓDŁO ŚWIĘTOKRZYSKIE, ul. Łąkowa 5, 00-950 Łódź; kwota: 1.234,56 zł \u2026 "
        u"\u201Eoryginał\u201D \u2022 Sprzedawca: P.H.U. \u00A7 3 ust. 1\r\n");
    QByteArray buffer;
    buffer.reserve(kBufferSize);
    while (buffer.size() < kBufferSize)
        buffer += sample;
    // The loop overshoots by less than one sample, and the cut brings the buffer to exactly
    // 10,485,760 bytes. It may fall inside a line but not inside a character, as Windows-1250
    // gives each character one byte.
    buffer.truncate(kBufferSize);
    return buffer;
}

void BM_DecodeCp1250(benchmark::State &state)
{
    const QByteArray bytes = MixedPolishText();
    for (auto _ : state) {
        QString text = DecodeCp1250(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_EncodeCp1250(benchmark::State &state)
{
    const QString text = DecodeCp1250(MixedPolishText());
    for (auto _ : state) {
        QByteArray bytes = EncodeCp1250(text);
        benchmark::DoNotOptimize(bytes.data());
    }
    // With one byte for each character, the UTF-16 length equals the encoded size, so this rate
    // compares with the decoding one.
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_DecodeCp1250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCp1250)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_DEFAULT_MAIN()
