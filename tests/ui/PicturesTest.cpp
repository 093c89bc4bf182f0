/*
 * Checks the picture code from bytes to screen: decoding and encoding JPEG, loading files, scaling
 * an image control into a box, and keeping the lists of picture files and folders. Fixtures with
 * known sizes and colours give the expected values, and damaged input must surface as an
 * EReadError with a known text. The list tests share global lists, which they create after
 * preparing a temporary program folder and free when the test ends. Dialog answers are queued
 * before the call that asks for them.
 */
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "data/TextLists.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/DockLayout.h"
#include "ui/Pictures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The folder is a string literal from the build, joined to the path at compile time. An empty name
// yields the folder itself, which one test below uses as a name that is no picture.
QString Fixture(const char *name) { return QStringLiteral(MORWEK_TESTS_DIR "/ui/data" "/") + QLatin1String(name); }

QByteArray FixtureBytes(const char *name)
{
    QFile file(Fixture(name));
    // Not fatal: if the file cannot be opened, the function still returns empty bytes and the
    // caller's own check fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return file.readAll();
}

// Colours after a lossy round trip stay within this distance per channel.
bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    // Each channel is judged alone: with tolerance 12, red 220 against 208 passes and 220 against
    // 207 does not, however close green and blue are.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The pixels are uninitialised. Fill the picture before checking colours; the fitting tests use
// only its size.
QImage Solid(int w, int h) { return QImage(w, h, QImage::Format_RGB32); }

// What a call raised, or empty when it did not raise EReadError.
template <class F> QString ReadErrorOf(F &&f)
{
    try {
        // Only EReadError is turned into text. Another type of exception passes through and fails
        // the test.
        f();
    } catch (const EReadError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// ---- libjpeg -------------------------------------------------------------------------

TEST(Jpeg, DecodesBaselineProgressiveAndGreyPictures)
{
    // picture.jpg: 40 x 30, the left half red (220,30,30), the right half blue (30,30,220).
    for (const char *name : {"picture.jpg", "progressive.jpg"}) {
        const QImage picture = DecodeJpeg(FixtureBytes(name));
        ASSERT_EQ(picture.size(), QSize(40, 30)) << qPrintable(name);
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        // Both sample points lie well away from the colour edge at x = 20, where JPEG compression
        // blurs red and blue into each other.
        EXPECT_TRUE(Near(picture.pixel(5, 15), qRgb(220, 30, 30))) << qPrintable(name);
        EXPECT_TRUE(Near(picture.pixel(35, 15), qRgb(30, 30, 220))) << qPrintable(name);
    }
    const QImage grey = DecodeJpeg(FixtureBytes("grey.jpg"));
    ASSERT_EQ(grey.size(), QSize(16, 8));
    // Grey has to come out equal in all three channels, and a tolerance of 2 is tight enough to
    // show a colour cast.
    EXPECT_TRUE(Near(grey.pixel(3, 3), qRgb(128, 128, 128), 2));
}

TEST(Jpeg, EncodesAPictureThatDecodesBackToItself)
{
    QImage picture = Solid(64, 48);
    picture.fill(QColor(0, 150, 0));
    {
        // The inner scope ends the painter before the picture is encoded.
        QPainter p(&picture);
        p.fillRect(0, 0, 32, 48, QColor(250, 250, 0));
    }
    const QByteArray bytes = EncodeJpeg(picture, 95);
    EXPECT_TRUE(LooksLikeJpeg(bytes));
    const QImage back = DecodeJpeg(bytes);
    ASSERT_EQ(back.size(), QSize(64, 48));
    EXPECT_TRUE(Near(back.pixel(8, 24), qRgb(250, 250, 0)));
    EXPECT_TRUE(Near(back.pixel(56, 24), qRgb(0, 150, 0)));

    // A lower quality gives a smaller file; transparency is laid on white.
    EXPECT_LT(EncodeJpeg(picture, 10).size(), bytes.size());
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(Near(DecodeJpeg(EncodeJpeg(clear)).pixel(8, 8), qRgb(255, 255, 255)));

    // A null image raises EReadError too, although nothing is being read.
    EXPECT_FALSE(ReadErrorOf([] { EncodeJpeg(QImage()); }).isEmpty());
}

TEST(Jpeg, SavesAndLoadsAFile)
{
    TTempProgramFolder tmp;
    QImage picture = Solid(30, 20);
    picture.fill(QColor(10, 20, 200));
    // The Polish letter in the name also tests how the path is passed to the file functions.
    const QString name = tmp.Root() + QStringLiteral(u"zdjęcie.jpg");
    SaveJpegFile(name, picture, 90);
    // Looks at the raw bytes because LoadPictureFile accepts other formats too, so a successful
    // load would not prove that JPEG was written.
    EXPECT_TRUE(LooksLikeJpeg(TTempProgramFolder::ReadFile(name)));
    const QImage back = LoadPictureFile(name);
    ASSERT_EQ(back.size(), QSize(30, 20));
    EXPECT_TRUE(Near(back.pixel(15, 10), qRgb(10, 20, 200)));
}

TEST(Jpeg, DecodesSmallerWhileThePictureStillCoversTheBox)
{
    QImage picture = Solid(160, 120);
    picture.fill(QColor(200, 40, 40));
    const QByteArray bytes = EncodeJpeg(picture);
    struct TCase {
        int boxWidth, boxHeight;
        QSize decoded;
    };
    // The decoded sizes are the full picture, a half, a quarter or an eighth, and the smallest one
    // covering both sides of the box wins. For 21 x 15 an eighth is 20 x 15, one point too narrow,
    // so a quarter is used: 40 x 30. For 100 x 50 a half is only 80 wide, so the picture stays
    // full size. A 0 x 0 box also gives the full size.
    const TCase cases[] = {
        {0, 0, {160, 120}}, {20, 15, {20, 15}}, {21, 15, {40, 30}}, {40, 31, {80, 60}}, {100, 50, {160, 120}},
    };
    for (const TCase &c : cases) {
        const QImage back = DecodeJpegForBox(bytes, c.boxWidth, c.boxHeight);
        EXPECT_EQ(back.size(), c.decoded) << c.boxWidth << "x" << c.boxHeight;
        EXPECT_TRUE(Near(back.pixel(back.width() / 2, back.height() / 2), qRgb(200, 40, 40)));
    }
}

TEST(Jpeg, ADamagedFileGivesAPolishErrorNotACrash)
{
    // The reason is compared as a beginning only; the one for zero-height.jpg stops at the
    // bracket, leaving the detail after it open.
    struct Case {
        const char *file;
        const char16_t *reason;
    } cases[] = {
        {"truncated.jpg", u"Plik JPEG jest niekompletny (urwany)."},   // cut inside the picture data
        {"header-only.jpg", u"Plik JPEG jest niekompletny (urwany)."}, // cut inside the tables
        {"garbage.jpg", u"To nie jest plik w formacie JPEG."},         // text named .jpg
        {"zero-height.jpg", u"Plik JPEG jest uszkodzony ("},           // a frame of no lines
        {"huge.jpg", u"Obraz jest zbyt duży (60000 x 60000 punktów)."}, // refused before allocating
        // 609 bytes declaring a progressive 8000 x 8000: the picture alone
        // would fit, but not with the decoder's coefficient buffers beside it.
        {"progressive-8000.jpg", u"Obraz jest zbyt duży (8000 x 8000 punktów)."},
    };
    for (const Case &c : cases) {
        const QString reason = QString::fromUtf16(c.reason);
        // If nothing is raised, the text is empty and does not start with the reason, so a silent
        // success fails here too.
        EXPECT_TRUE(ReadErrorOf([&] { DecodeJpeg(FixtureBytes(c.file)); }).startsWith(reason)) << c.file;
        const QString message = ReadErrorOf([&] { LoadPictureFile(Fixture(c.file)); });
        // Loading from a file wraps the same reason: a general line, then the path, then the
        // reason, separated by CR LF.
        EXPECT_TRUE(message.startsWith(QStringLiteral(u"Nie mogę odczytać obrazu z pliku!\r\n") + Fixture(c.file) +
                                       QStringLiteral("\r\n") + reason))
            << qPrintable(message);
        // Every text of the message can be stored and shown by the program.
        EXPECT_EQ(FoldToCp1250(message), message);
    }
    // No bytes at all count as a cut-off file, not as a foreign format.
    EXPECT_EQ(ReadErrorOf([] { DecodeJpeg(QByteArray()); }), QStringLiteral(u"Plik JPEG jest niekompletny (urwany)."));
}

TEST(Pictures, OtherFormatsLoadThroughQImage)
{
    const QImage bmp = LoadPictureFile(Fixture("picture.bmp"));
    ASSERT_EQ(bmp.size(), QSize(40, 30));
    // Compared exactly, without Near, because this format loses nothing.
    EXPECT_EQ(bmp.pixel(5, 15), qRgb(220, 30, 30));

    // JPEG content under another name still goes to libjpeg.
    TTempProgramFolder tmp;
    // The content decides the decoder, not the extension.
    const QString disguised = tmp.WriteFile(QStringLiteral("obraz.bmp"), FixtureBytes("picture.jpg"));
    EXPECT_EQ(LoadPictureFile(disguised).size(), QSize(40, 30));
    // The text starts with "BM", the signature of a bitmap, so a look at the first bytes alone
    // would accept it.
    const QString text = tmp.WriteFile(QStringLiteral("tekst.bmp"), "BM to nie jest obraz");
    EXPECT_TRUE(ReadErrorOf([&] { LoadPictureFile(text); }).contains(QStringLiteral(u"to nie jest obraz")));
    EXPECT_TRUE(ReadErrorOf([&] { LoadPictureFile(tmp.Root() + QStringLiteral("brak.jpg")); })
                    .startsWith(QStringLiteral(u"Nie mogę odczytać obrazu z pliku!")));
}

// ---- Fitting ---------------------------------------------------------------------------

TEST(FitImageToBox, ScalesIntoTheBoxAndNeverEnlargesWithoutFilling)
{
    // factor is in ten-thousandths. For 400 x 300 in 200 x 200 the sides give 0.5 and 0.6667:
    // fitting takes the smaller, 5000, and filling the larger, 6667, whose width is 400 x 0.6667 =
    // 266.68, rounded to 267.
    struct Case {
        int pw, ph, boxW, boxH;
        bool fill;
        int factor, w, h;
    } cases[] = {
        {400, 300, 200, 200, false, 5000, 200, 150},
        {400, 300, 200, 200, true, 6667, 267, 200},
        {100, 50, 200, 200, false, 20000, 100, 50}, // kept at its natural size
        {100, 50, 200, 200, true, 40000, 400, 200}, // filling enlarges
        {300, 400, 150, 1000, false, 5000, 150, 200},
        {3, 3, 2, 2, false, 6667, 2, 2}, // 6667 x 3 / 10000 = 2.0001
    };
    for (const Case &c : cases) {
        // The factor itself may exceed 10000 without filling: 100 x 50 gives 20000. It is
        // FitImageToBox that then keeps the natural size, as the size check below shows.
        EXPECT_EQ(FitScaleFactor(alNone, c.pw, c.ph, c.pw, c.ph, c.boxW, c.boxH, c.fill), c.factor)
            << c.pw << "x" << c.ph << " fill " << c.fill;
        TVqxImage image;
        // Starts from a size that no case expects, so an untouched control cannot pass.
        image.resize(10, 10);
        image.SetPicture(Solid(c.pw, c.ph));
        FitImageToBox(&image, c.boxW, c.boxH, c.fill);
        EXPECT_EQ(image.size(), QSize(c.w, c.h)) << c.pw << "x" << c.ph << " fill " << c.fill;
        // Stretch makes the picture follow the control's new size, and AutoSize would work against
        // that size.
        EXPECT_TRUE(image.Stretch());
        EXPECT_FALSE(image.AutoSize());
    }
    // Nothing at all for no image and for an image without a picture.
    FitImageToBox(nullptr, 10, 10, false);
    TVqxImage empty;
    empty.resize(33, 44);
    FitImageToBox(&empty, 10, 10, false);
    // Neither the size nor Stretch may change when there is no picture to measure.
    EXPECT_EQ(empty.size(), QSize(33, 44));
    EXPECT_FALSE(empty.Stretch());
}

TEST(FitImageToBox, DockedImagesScaleAlongTheirFreeSide)
{
    QWidget parent;
    parent.resize(200, 400);
    // Alignment takes effect through this layout, so it must be in place before the images are
    // docked.
    parent.setLayout(new TDockLayout);

    // Docked top in a 200-wide parent: the width is the dock's, the height follows.
    auto *top = new TVqxImage(&parent);
    SetAlign(top, alTop);
    top->resize(200, 10);
    top->SetPicture(Solid(400, 300));
    FitImageToBox(top, 999, 999, false);
    // The box of 999 x 999 plays no part: 200 / 400 = 0.5, and 0.5 x 300 = 150.
    EXPECT_EQ(top->height(), 150);
    EXPECT_EQ(FitScaleFactor(alTop, 400, 300, 200, 10, 0, 0, false), 5000);
    EXPECT_EQ(FitScaleFactor(alTop, 400, 300, 200, 10, 0, 0, true), 20000);
    EXPECT_EQ(FitScaleFactor(alTop, 100, 300, 200, 10, 0, 0, false), 10000); // wide enough already
    // Docked left, the height is the fixed side: 150 / 300 = 0.5.
    EXPECT_EQ(FitScaleFactor(alLeft, 400, 300, 10, 150, 0, 0, false), 5000);

    // An image filling the client area is undocked first.
    auto *client = new TVqxImage(&parent);
    SetAlign(client, alClient);
    client->SetPicture(Solid(400, 300));
    FitImageToBox(client, 200, 200, false);
    // Once undocked, the image obeys the box again: 400 x 300 in 200 x 200 becomes 200 x 150.
    EXPECT_EQ(AlignOf(client), alNone);
    EXPECT_EQ(client->size(), QSize(200, 150));
}

TEST(LoadPictureIntoImage, ShowsQuotedNamesAndHidesWhatCannotBeShown)
{
    QWidget parent;
    auto *image = new TVqxImage(&parent);
    // The quotes around the path must be removed before the file is opened. 40 x 30 in a 20 x 20
    // box then gives 20 x 15.
    LoadPictureIntoImage(QLatin1Char('"') + Fixture("picture.jpg") + QLatin1Char('"'), image, 20, 20);
    EXPECT_FALSE(image->isHidden());
    EXPECT_EQ(image->Picture().size(), QSize(40, 30));
    EXPECT_EQ(image->size(), QSize(20, 15));

    LoadPictureIntoImage(Fixture("picture.jpg"), image, 100, 100);
    EXPECT_FALSE(image->isHidden());
    // The size is worked out from the picture, not from the 20 x 15 left by the previous call, and
    // a larger box does not enlarge it.
    EXPECT_EQ(image->size(), QSize(40, 30));

    // A missing file, an empty name, a damaged picture and a folder must all end the same way,
    // without an exception reaching the caller.
    for (const QString &name : {Fixture("brak.jpg"), QString(), Fixture("truncated.jpg"), Fixture("")}) {
        // Loads a good picture first, so that each round proves the image was hidden and cleared
        // by the bad name and not by the round before.
        LoadPictureIntoImage(Fixture("picture.jpg"), image, 100, 100);
        LoadPictureIntoImage(name, image, 100, 100);
        EXPECT_TRUE(image->isHidden()) << qPrintable(name);
        EXPECT_TRUE(image->Picture().isNull()) << qPrintable(name);
    }
    LoadPictureIntoImage(Fixture("picture.jpg"), nullptr, 10, 10);
}

// ---- The lists -------------------------------------------------------------------------

namespace {

struct PictureListsTest : ::testing::Test {
    TTempProgramFolder tmp;
    // The clock stands still, so the rescan below reports a search time of exactly 00:00.
    ScopedFixedClock clock{QDateTime(QDate(2007, 6, 14), QTime(10, 0))};
    // The lists are global and would leak into the next test. The destructor body runs before the
    // members are destroyed, so the temporary folder and the fixed clock still exist while the
    // lists are freed.
    ~PictureListsTest() override { FreePictureLists(); }
};

} // namespace

TEST_F(PictureListsTest, StartUpKeepsTheNewestHundredHistoryEntries)
{
    // Newer entries stand at the end, so trimming 130 to 100 drops the first 30 and leaves 31 to
    // 130.
    QByteArray history;
    for (int i = 1; i <= 130; ++i)
        history += "/obrazy/" + QByteArray::number(i) + ".jpg\r\n";
    // Must be written before CreatePictureLists, which reads it.
    tmp.WriteFile(QStringLiteral("program/") + QString::fromUtf8("HistoriaObrazków.dat"), history);

    CreatePictureLists();
    const TVqxStringList &list = *PictureHistoryList();
    ASSERT_EQ(list.Count(), 100);
    EXPECT_EQ(list.At(0), QStringLiteral("/obrazy/31.jpg"));
    EXPECT_EQ(list.At(99), QStringLiteral("/obrazy/130.jpg"));
    // The position in the history stands for age. Sorting would put 100.jpg before 31.jpg and lose
    // that order.
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.FileName, tmp.Program() + QString::fromUtf8("HistoriaObrazków.dat"));
    // The trimmed history is already back on disk after start-up, without a separate save.
    EXPECT_TRUE(TTempProgramFolder::ReadFile(list.FileName).startsWith("/obrazy/31.jpg\r\n"));
    EXPECT_TRUE(PictureFilesList()->Sorted());
    EXPECT_EQ(PictureFoldersList()->FileName, tmp.Program() + QString::fromUtf8("FolderyPlikówJPEG.dat"));
    EXPECT_EQ(FavouritePicturesList()->FileName, tmp.Program() + QStringLiteral("MojeUlubioneObrazki.dat"));
}

TEST_F(PictureListsTest, RescanFillsThePictureListFromEveryFolder)
{
    const QString folder = tmp.Root() + QStringLiteral("obrazy/");
    tmp.WriteFile(QStringLiteral("obrazy/a.jpg"), "x");
    tmp.WriteFile(QStringLiteral("obrazy/wakacje/b.JPEG"), "x");
    tmp.WriteFile(QStringLiteral("obrazy/wakacje/c.bmp"), "x");
    tmp.WriteFile(QStringLiteral("obrazy/opis.txt"), "x");
    CreatePictureLists();
    // A stale entry that no folder contains: the rescan must replace the list, not add to it.
    PictureFilesList()->Add(QStringLiteral("/stary/obraz.jpg"));

    {
        // No folder listed yet: the user chooses one.
        TScriptedDialogSeam seam;
        // The three dialogs are answered in this order: the question, the folder choice, the
        // summary. The summary reports one folder although "wakacje" is searched as well, so
        // subfolders are not counted.
        seam.ExpectMessage(true, QStringLiteral(u"Czy zaktualizować listę obrazków dostępnych do wyświetlenia?"))
            .ExpectFolder(folder, QStringLiteral(u"Wybierz folder obrazków"))
            .ExpectMessage(true, QStringLiteral(u"%Zakończyłem wyszukiwanie obrazków.\r\n"
                                                u"Ilość przeszukanych folderów: 1\r\n"
                                                u"Ilość znalezionych obrazków: 3\r\n"
                                                u"Czas przeszukwania: 00:00"));
        RescanPictureFolders();
        EXPECT_TRUE(seam.AllAnswered());
    }
    // The chosen folder is remembered, so the next rescan can name it in its question.
    EXPECT_EQ(PictureFoldersList()->Strings(), QStringList{folder});
    // The stale entry and the .txt file are absent, and .JPEG in capitals is accepted.
    EXPECT_EQ(PictureFilesList()->Strings(),
              (QStringList{folder + QStringLiteral("a.jpg"), folder + QStringLiteral("wakacje/b.JPEG"),
                           folder + QStringLiteral("wakacje/c.bmp")}));
    // One CR LF per picture shows that the new list was saved, not only changed in memory.
    EXPECT_EQ(DecodeCp1250(TTempProgramFolder::ReadFile(PictureFilesList()->FileName)).count(QStringLiteral("\r\n")), 3);

    // The question names the folders; No leaves everything as it was.
    {
        TScriptedDialogSeam seam;
        // The expected text starts in mid-sentence: only this part of the question is checked.
        seam.ExpectMessage(false, QStringLiteral(u"chwilę potrwać.\r\n\r\n") + folder);
        // A new picture on disk makes the refusal visible: a rescan would raise the count to 4.
        tmp.WriteFile(QStringLiteral("obrazy/d.jpg"), "x");
        RescanPictureFolders();
    }
    EXPECT_EQ(PictureFilesList()->Count(), 3);

    // Cancelling the folder dialog stops silently.
    PictureFoldersList()->Clear();
    TScriptedDialogSeam seam;
    // With the folder list empty the user is asked to choose again; the empty path stands for a
    // cancelled dialog.
    seam.ExpectMessage(true).ExpectFolder(QString());
    EXPECT_THROW(RescanPictureFolders(), EVqxIntBreak);
    // The abort comes before the picture list is touched, so the three earlier entries remain.
    EXPECT_EQ(PictureFilesList()->Count(), 3);
}
