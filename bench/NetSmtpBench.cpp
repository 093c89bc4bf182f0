// One SMTP send with a 10 MB attachment to the loopback server (STARTTLS,
// the test authority trusted): building the MIME message, base64 and the
// transfer. Target: under 1 s a send on one core.
#include "GuiBenchMain.h"

#include "SmtpLoopbackServer.h"
#include "TestTls.h"

#include "core/Settings.h"
#include "net/DeploymentValues.h"
#include "net/SmtpMail.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

void BM_SmtpSend10MbAttachment(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zalacznik.pdf"));
    {
        QByteArray content(10 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char((i * 2654435761u) >> 13);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
    }
    // The program's settings in a folder of their own, the test authority trusted.
    TTempProgramFolder tmp;
    WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), morwek::test::TestCaFile());
    morwek::test::SmtpLoopbackServer server;
    for (auto _ : state) {
        const bool sent = SendMailSmtp(server.Address(), QStringLiteral("jan"), QStringLiteral("tajne"),
                                       QStringLiteral("Biuro"), QStringLiteral("biuro@firma.example"), {},
                                       QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"),
                                       QStringLiteral("Faktura"), QStringLiteral(u"W załączniku faktura."), {file});
        if (!sent)
            state.SkipWithError(LastSmtpLog().toUtf8().constData());
    }
    state.SetBytesProcessed(state.iterations() * 10 * 1024 * 1024);
}
BENCHMARK(BM_SmtpSend10MbAttachment)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
