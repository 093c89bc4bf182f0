// The pictures module: a 4000 x 3000 JPEG shown fitted in a 1000 x 700 panel
// (read, decoded, placed in the image and fitted), and stepping to the next
// or previous entry of a picture list of 100,000 entries (the step itself,
// with a picture of 8 x 8 points so that decoding adds next to nothing). A
// step writes the history file (replaced whole, synced to disk): its real
// time holds two syncs of the disk besides the CPU time.
#include "GuiBenchMain.h"
#include "data/TextLists.h"
#include "modules/ModulObrazki.h"
#include "ui/Pictures.h"
#include "ui/VqxPanel.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

struct TPictures {
    QTemporaryDir dir;
    QString big;
    std::unique_ptr<TeModulOBrazki> form;
    TPictures()
    {
        const QString root = dir.path() + QLatin1Char('/');
        qputenv("MORWEK_HOME", root.toLocal8Bit());
        // A photograph-like picture: gradients and shapes, not one flat colour.
        QImage picture(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1, Qt::darkRed);
        painter.fillRect(picture.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 3900, (i * 61) % 2900, 60 + i % 90, 40 + i % 70, QColor::fromHsv(i % 360, 200, 220));
        painter.end();
        big = root + QStringLiteral("duzy.jpg");
        SaveJpegFile(big, picture, 90);

        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::gray);
        QStringList names;
        names.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            names += root + QStringLiteral("obraz%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        // The entries stepped through exist; the rest are names only.
        for (int i = 0; i < 200; ++i)
            SaveJpegFile(names[i], small, 90);
        CreatePictureLists();
        PictureFilesList()->Assign(names);
        form.reset(CreateForm<TeModulOBrazki>());
        form->resize(1000, 700 + 80);
        form->pObrazek->resize(1000, 700);
    }
};

TPictures &Pictures()
{
    static TPictures pictures;
    return pictures;
}

void BM_ShowLargeJpegFitted(benchmark::State &state)
{
    TPictures &p = Pictures();
    for (auto _ : state) {
        p.form->ShowPicture(p.big);
        benchmark::DoNotOptimize(p.form->iJPEG->width());
    }
    state.counters["shown_w"] = p.form->iJPEG->width();
    state.counters["shown_h"] = p.form->iJPEG->height();
}
BENCHMARK(BM_ShowLargeJpegFitted)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NextPreviousIn100000(benchmark::State &state)
{
    TPictures &p = Pictures();
    p.form->ShowPicture(PictureFilesList()->At(100));
    bool forward = true;
    int steps = 0;
    for (auto _ : state) {
        if (forward)
            p.form->NastepnyPlikClick();
        else
            p.form->PoprzedniPlikClick();
        if (++steps % 50 == 0) {
            forward = !forward;
            // The history as a run finds it at start-up (its newest 100), not
            // the thousands of entries a benchmark's steps pile up.
            state.PauseTiming();
            TVqxStringList *history = PictureHistoryList();
            history->Assign(history->Strings().mid(history->Count() - PictureHistoryLimit));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NextPreviousIn100000)->Unit(benchmark::kMicrosecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    const int result = RunGuiBenchmarks(argc, argv);
    Pictures().form.reset();
    FreePictureLists();
    return result;
}
