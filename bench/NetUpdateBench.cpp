// An update archive of 50 MB checked against the signed manifest: the
// signature verified, then the file's size and SHA-256 (one core).
//   morwek_bench --suite=NetUpdate [--benchmark_filter=...]
#include "TestUpdateKey.h"

#include "net/UpdateManifest.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_CheckArchive50MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/dane_txt_sfx.cab");
    // It may start uninitialised because fillRange overwrites all of it: 52,428,800 bytes are
    // exactly 13,107,200 words of four bytes, so the division leaves no tail.
    QByteArray bytes(50 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    {
        // The enclosing block closes the file before the checks read it back by its path.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the archive");
            return;
        }
    }
    const morwek::test::TTestUpdateKey key;
    SetUpdatePublicKeyForTests(key.PublicKey());
    const QByteArray manifestText = morwek::test::ManifestOf({{QStringLiteral("dane_txt_sfx.cab"), bytes}});
    const QByteArray signature = key.Sign(manifestText);
    // The manifest is already built and the loop reads only the file, so the 50 MB in memory can
    // go before timing starts.
    bytes.clear();
    for (auto _ : state) {
        TUpdateManifest manifest;
        // The order matters: the text is parsed only once its signature has verified, and the file
        // is compared only with a manifest that was parsed.
        const bool ok = VerifyManifestSignature(manifestText, signature) && ParseManifest(manifestText, manifest) &&
                        FileMatchesManifest(file, QStringLiteral("dane_txt_sfx.cab"), manifest);
        if (!ok)
            state.SkipWithError("the check failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50 * 1024 * 1024);
    SetUpdatePublicKeyForTests({});
}
BENCHMARK(BM_CheckArchive50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

MORWEK_BENCH_DEFAULT_MAIN()
