#include "ui/Pictures.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/TextLists.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "ui/ProgressStrip.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// ---- libjpeg's errors ----------------------------------------------------------------
//
// libjpeg reports a fatal error through error_exit, whose default ends the
// process. Ours keeps the message and jumps back to the routine that started
// the work; that routine keeps everything it must read after the jump outside
// its own frame (in a TJpegJob), so no local changed after setjmp is read
// after longjmp, and no C++ object lives in the frames the jump leaves.

struct TJpegError {
    jpeg_error_mgr Pub;
    jmp_buf Jump;
    int Code = 0; // the libjpeg message code that stopped the work
    char Text[JMSG_LENGTH_MAX] = {};
};

// A decompression bomb (thousands of progressive scans of a small file) is
// refused rather than decoded for minutes.
constexpr int MaxProgressiveScans = 1000;
// What libjpeg may allocate for its own work while it reads the header; the
// decoding itself gets what is left of MaxPictureBytes beside the picture.
constexpr long MaxHeaderMemory = 16L * 1024 * 1024;
// The picture is decoded straight into the 32-bit form it is shown in, so
// there is one copy of it: colour as B, G, R, A bytes in memory order.
constexpr J_COLOR_SPACE RgbOutput = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

[[noreturn]] void JumpBack(j_common_ptr info)
{
    auto *error = reinterpret_cast<TJpegError *>(info->err);
    error->Code = error->Pub.msg_code;
    (*info->err->format_message)(info, error->Text);
    std::longjmp(error->Jump, 1);
}

void ErrorExit(j_common_ptr info) { JumpBack(info); }

// Nothing is printed to the console.
void OutputMessage(j_common_ptr) {}

// Warnings are counted and otherwise ignored, except the end of the data
// before the end of the picture: libjpeg would fill the rest with grey.
void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    if (info->err->msg_code == JWRN_JPEG_EOF)
        JumpBack(info);
    ++info->err->num_warnings;
}

void ProgressMonitor(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto *d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > MaxProgressiveScans) {
        info->err->msg_code = JERR_NOTIMPL;
        JumpBack(info);
    }
}

void InstallErrorHandling(TJpegError &error)
{
    jpeg_std_error(&error.Pub);
    error.Pub.error_exit = ErrorExit;
    error.Pub.output_message = OutputMessage;
    error.Pub.emit_message = EmitMessage;
}

// The reason shown to the user for a libjpeg message.
QString JpegReason(int code, const char *text)
{
    switch (code) {
    case JERR_NO_SOI:
        return QStringLiteral(u"To nie jest plik w formacie JPEG.");
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
        return QStringLiteral(u"Plik JPEG jest niekompletny (urwany).");
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return QStringLiteral(u"Za mało pamięci, aby odczytać obraz JPEG.");
    case JERR_NOTIMPL:
        return QStringLiteral(u"Plik JPEG jest uszkodzony lub zapisany w nieobsługiwany sposób.");
    default:
        return QStringLiteral(u"Plik JPEG jest uszkodzony (%1).").arg(QString::fromLatin1(text));
    }
}

[[noreturn]] void RaiseTooLarge(qint64 width, qint64 height)
{
    throw EReadError(QStringLiteral(u"Obraz jest zbyt duży (%1 x %2 punktów).").arg(width).arg(height));
}

bool FitsInMemory(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height * 4 <= MaxPictureBytes;
}

// The whole-image buffers libjpeg keeps beside the picture: the coefficients
// of every component when the file has several scans (progressive files
// above all). A single-scan file is decoded a few rows at a time.
qint64 JpegWorkingBytes(j_decompress_ptr info)
{
    if (!info->progressive_mode && !jpeg_has_multiple_scans(info))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info &comp = info->comp_info[c];
        const qint64 h = comp.h_samp_factor > 0 ? comp.h_samp_factor : 1;
        const qint64 v = comp.v_samp_factor > 0 ? comp.v_samp_factor : 1;
        const qint64 columns = (qint64(comp.width_in_blocks) + h - 1) / h * h;
        const qint64 rows = (qint64(comp.height_in_blocks) + v - 1) / v * v;
        bytes += columns * rows * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// ---- Decoding --------------------------------------------------------------------------

struct TJpegDecodeJob {
    jpeg_decompress_struct Info{};
    TJpegError Error;
    jpeg_progress_mgr Progress{};
    QImage Picture;        // RGB888, or CMYK in a 32-bit image
    bool Cmyk = false;
    bool TooLarge = false; // the header's size is refused
    bool NoMemory = false; // the picture could not be allocated
    JDIMENSION Width = 0;
    JDIMENSION Height = 0;
    int BoxWidth = 0; // with both above 0: decoded smaller while it still covers the box
    int BoxHeight = 0;
};

// Runs libjpeg over the bytes into job.Picture; false when it stopped with an
// error (in job.Error) or the size was refused (job.TooLarge, job.NoMemory).
// Only job is read after a jump back.
bool RunJpegDecode(TJpegDecodeJob *job, const unsigned char *data, unsigned long size)
{
    job->Info.err = &job->Error.Pub;
    InstallErrorHandling(job->Error);
    if (setjmp(job->Error.Jump)) {
        jpeg_destroy_decompress(&job->Info);
        return false;
    }
    jpeg_create_decompress(&job->Info);
    job->Info.mem->max_memory_to_use = MaxHeaderMemory;
    job->Progress.progress_monitor = ProgressMonitor;
    job->Info.progress = &job->Progress;
    jpeg_mem_src(&job->Info, data, size);
    jpeg_read_header(&job->Info, TRUE);

    job->Cmyk = job->Info.jpeg_color_space == JCS_CMYK || job->Info.jpeg_color_space == JCS_YCCK;
    job->Info.out_color_space = job->Cmyk ? JCS_CMYK : RgbOutput;
    if (job->BoxWidth > 0 && job->BoxHeight > 0) {
        // libjpeg scales by 1/2, 1/4 or 1/8 while decoding, at a fraction of the work.
        for (unsigned denominator : {8u, 4u, 2u})
            if (job->Info.image_width / denominator >= JDIMENSION(job->BoxWidth)
                && job->Info.image_height / denominator >= JDIMENSION(job->BoxHeight)) {
                job->Info.scale_num = 1;
                job->Info.scale_denom = denominator;
                break;
            }
    }
    jpeg_calc_output_dimensions(&job->Info);
    job->Width = job->Info.output_width;
    job->Height = job->Info.output_height;
    // Every copy counts against the limit: the picture and libjpeg's own
    // whole-image buffers (a 600-byte progressive file declaring 8000 x 8000
    // points would otherwise take some 450 MB).
    if (!FitsInMemory(job->Width, job->Height)
        || qint64(job->Width) * job->Height * 4 + JpegWorkingBytes(&job->Info) > MaxPictureBytes) {
        job->TooLarge = true;
        jpeg_destroy_decompress(&job->Info);
        return false;
    }
    // libjpeg's other work must fit in what the picture leaves; beyond that
    // it stops with "out of memory" instead of allocating.
    job->Info.mem->max_memory_to_use = long(MaxPictureBytes - qint64(job->Width) * job->Height * 4);
    job->Picture = QImage(int(job->Width), int(job->Height), QImage::Format_RGB32);
    if (job->Picture.isNull()) {
        job->NoMemory = true;
        jpeg_destroy_decompress(&job->Info);
        return false;
    }

    jpeg_start_decompress(&job->Info);
    while (job->Info.output_scanline < job->Info.output_height) {
        JSAMPROW row = job->Picture.scanLine(int(job->Info.output_scanline));
        jpeg_read_scanlines(&job->Info, &row, 1);
    }
    jpeg_finish_decompress(&job->Info);
    jpeg_destroy_decompress(&job->Info);
    return true;
}

// CMYK as written by the usual graphics programs (stored inverted): each
// colour is its stored value scaled by the stored black.
void CmykToRgb(QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<uchar *>(picture.scanLine(y));
        auto *out = reinterpret_cast<QRgb *>(line);
        for (int x = 0; x < picture.width(); ++x) {
            const uchar *in = line + 4 * x;
            const int k = in[3];
            out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
        }
    }
}

// ---- Encoding --------------------------------------------------------------------------

struct TJpegEncodeJob {
    jpeg_compress_struct Info{};
    TJpegError Error;
    const QImage *Rgb = nullptr; // RGB888
    int Quality = 90;
    unsigned char *Buffer = nullptr; // allocated by libjpeg's memory destination (free())
    unsigned long Size = 0;
};

bool RunJpegEncode(TJpegEncodeJob *job)
{
    job->Info.err = &job->Error.Pub;
    InstallErrorHandling(job->Error);
    if (setjmp(job->Error.Jump)) {
        jpeg_destroy_compress(&job->Info);
        return false;
    }
    jpeg_create_compress(&job->Info);
    jpeg_mem_dest(&job->Info, &job->Buffer, &job->Size);
    job->Info.image_width = JDIMENSION(job->Rgb->width());
    job->Info.image_height = JDIMENSION(job->Rgb->height());
    job->Info.input_components = 3;
    job->Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->Info);
    jpeg_set_quality(&job->Info, job->Quality, TRUE);
    jpeg_start_compress(&job->Info, TRUE);
    while (job->Info.next_scanline < job->Info.image_height) {
        // libjpeg only reads the rows it is given.
        auto row = const_cast<JSAMPROW>(job->Rgb->constScanLine(int(job->Info.next_scanline)));
        jpeg_write_scanlines(&job->Info, &row, 1);
    }
    jpeg_finish_compress(&job->Info);
    jpeg_destroy_compress(&job->Info);
    return true;
}

bool HasJpegName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe" || suffix == u"jfif";
}

[[noreturn]] void RaiseLoadError(const QString &fileName, const QString &reason)
{
    throw EReadError(QStringLiteral(u"Nie mogę odczytać obrazu z pliku!\r\n") + fileName + QStringLiteral("\r\n") +
                     reason);
}

// ---- The lists ---------------------------------------------------------------------------

struct TPictureLists {
    std::unique_ptr<TVqxStringList> Files;
    std::unique_ptr<TVqxStringList> Folders;
    std::unique_ptr<TVqxStringList> Favourites;
    std::unique_ptr<TVqxStringList> History;
};

TPictureLists &lists()
{
    static TPictureLists l;
    return l;
}

void makeList(std::unique_ptr<TVqxStringList> &list, const char16_t *name, bool sorted)
{
    if (!list)
        list = std::make_unique<TVqxStringList>(ProgramFolder() + QString::fromUtf16(name), false, sorted);
}

} // namespace

// ---- Reading and writing ---------------------------------------------------------

bool LooksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray &bytes) { return DecodeJpegForBox(bytes, 0, 0); }

QImage DecodeJpegForBox(const QByteArray &bytes, int boxWidth, int boxHeight)
{
    if (bytes.isEmpty())
        throw EReadError(JpegReason(JERR_INPUT_EMPTY, ""));
    auto job = std::make_unique<TJpegDecodeJob>();
    job->BoxWidth = boxWidth;
    job->BoxHeight = boxHeight;
    const bool ok = RunJpegDecode(job.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                  static_cast<unsigned long>(bytes.size()));
    if (job->TooLarge)
        RaiseTooLarge(job->Width, job->Height);
    if (job->NoMemory)
        throw EReadError(JpegReason(JERR_OUT_OF_MEMORY, ""));
    if (!ok)
        throw EReadError(JpegReason(job->Error.Code, job->Error.Text));
    if (job->Cmyk)
        CmykToRgb(job->Picture); // in place
    return std::move(job->Picture);
}

QByteArray EncodeJpeg(const QImage &picture, int quality)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        throw EReadError(QStringLiteral(u"Brak obrazu do zapisania."));
    QImage rgb;
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        rgb = flat.convertToFormat(QImage::Format_RGB888);
    } else {
        rgb = picture.convertToFormat(QImage::Format_RGB888);
    }
    if (rgb.isNull())
        throw EReadError(JpegReason(JERR_OUT_OF_MEMORY, ""));

    auto job = std::make_unique<TJpegEncodeJob>();
    job->Rgb = &rgb;
    job->Quality = std::clamp(quality, 1, 100);
    const bool ok = RunJpegEncode(job.get());
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char *>(job->Buffer), qsizetype(job->Size));
    std::free(job->Buffer);
    if (!ok)
        throw EReadError(QStringLiteral(u"Nie mogę zapisać obrazu JPEG (%1).").arg(QString::fromLatin1(job->Error.Text)));
    return bytes;
}

QImage LoadPictureFile(const QString &fileName) { return LoadPictureFileForBox(fileName, 0, 0); }

QImage LoadPictureFileForBox(const QString &fileName, int boxWidth, int boxHeight)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseLoadError(fileName, QStringLiteral(u"Nie mogę otworzyć pliku (%1).").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        if (LooksLikeJpeg(bytes) || HasJpegName(fileName))
            return DecodeJpegForBox(bytes, boxWidth, boxHeight);
    } catch (const EReadError &e) {
        RaiseLoadError(fileName, e.Message());
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && !FitsInMemory(size.width(), size.height()))
        RaiseLoadError(fileName, QStringLiteral(u"Obraz jest zbyt duży (%1 x %2 punktów).")
                                     .arg(size.width())
                                     .arg(size.height()));
    QImage picture = reader.read();
    if (picture.isNull())
        RaiseLoadError(fileName, QStringLiteral(u"Plik jest uszkodzony albo to nie jest obraz (%1).")
                                     .arg(reader.errorString()));
    return picture;
}

void SaveJpegFile(const QString &fileName, const QImage &picture, int quality)
{
    const QByteArray bytes = EncodeJpeg(picture, quality);
    QString error;
    if (!WriteFileAtomically(fileName, bytes, &error))
        throw Exception(QStringLiteral(u"Nie mogę zapisać pliku %1: %2").arg(fileName, error));
}

// ---- The image control -------------------------------------------------------------

TVqxImage::TVqxImage(QWidget *parent) : QWidget(parent) {}

void TVqxImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    ApplyAutoSize();
    updateGeometry();
    update();
}

void TVqxImage::SetStretch(bool on)
{
    if (m_stretch == on)
        return;
    m_stretch = on;
    update();
}

void TVqxImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    ApplyAutoSize();
}

void TVqxImage::ApplyAutoSize()
{
    if (!m_autoSize || m_picture.isNull())
        return;
    switch (AlignOf(this)) {
    case alNone:
        resize(m_picture.size());
        break;
    case alTop:
    case alBottom:
        resize(width(), m_picture.height());
        break;
    case alLeft:
    case alRight:
        resize(m_picture.width(), height());
        break;
    case alClient:
        break;
    }
}

QSize TVqxImage::sizeHint() const { return m_picture.isNull() ? QSize(105, 105) : m_picture.size(); }

void TVqxImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    } else {
        painter.drawImage(0, 0, m_picture);
    }
}

// ---- Showing pictures ---------------------------------------------------------------

int FitScaleFactor(TAlign align, int pictureWidth, int pictureHeight, int imageWidth, int imageHeight,
                   int boxWidth, int boxHeight, bool fill)
{
    auto factor = [](long double ratio) { return int(RoundHalfUp(ratio * 10000.0L)); };
    switch (align) {
    case alTop:
    case alBottom:
        if (pictureWidth < 1 || imageWidth >= pictureWidth)
            return 10000;
        return fill ? factor((long double)pictureWidth / imageWidth) : factor((long double)imageWidth / pictureWidth);
    case alLeft:
    case alRight:
        if (pictureHeight < 1 || imageHeight >= pictureHeight)
            return 10000;
        return fill ? factor((long double)pictureHeight / imageHeight)
                    : factor((long double)imageHeight / pictureHeight);
    default: {
        if (pictureWidth < 1 || pictureHeight < 1)
            return 10000;
        const long double byWidth = (long double)boxWidth / pictureWidth;
        const long double byHeight = (long double)boxHeight / pictureHeight;
        return factor(fill ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight));
    }
    }
}

void FitImageToBox(TVqxImage *image, int boxWidth, int boxHeight, bool fill)
{
    if (!image || image->PictureWidth() < 1 || image->PictureHeight() < 1)
        return;
    if (AlignOf(image) == alClient)
        SetAlign(image, alNone);
    const TAlign align = AlignOf(image);
    image->SetStretch(true);
    image->SetAutoSize(true);
    image->SetAutoSize(false);

    const int pw = image->PictureWidth();
    const int ph = image->PictureHeight();
    const int f = FitScaleFactor(align, pw, ph, image->width(), image->height(), boxWidth, boxHeight, fill);
    if (!fill && f > 10000)
        return;
    int width = image->width();
    int height = image->height();
    if (align != alTop && align != alBottom)
        width = int(RoundHalfUp((long double)f * pw / 10000.0L));
    if (align != alLeft && align != alRight)
        height = int(RoundHalfUp((long double)f * ph / 10000.0L));
    image->resize(width, height);
}

void LoadPictureIntoImage(const QString &fileName, TVqxImage *image, int boxWidth, int boxHeight)
{
    if (!image)
        return;
    QString name = fileName;
    UnquoteInPlace(name);
    bool visible = !name.isEmpty() && QFileInfo(name).isFile();
    if (visible) {
        try {
            image->SetPicture(LoadPictureFile(name));
            FitImageToBox(image, boxWidth, boxHeight, false);
        } catch (const Exception &) {
            visible = false;
        }
    }
    image->setVisible(visible);
    if (!visible)
        image->ClearPicture();
}

// ---- The picture lists ------------------------------------------------------------

TVqxStringList *PictureFilesList() { return lists().Files.get(); }
TVqxStringList *PictureFoldersList() { return lists().Folders.get(); }
TVqxStringList *FavouritePicturesList() { return lists().Favourites.get(); }
TVqxStringList *PictureHistoryList() { return lists().History.get(); }

void CreatePictureLists()
{
    TPictureLists &l = lists();
    makeList(l.Files, u"MojePlikiJPEG.dat", true);
    makeList(l.Folders, u"FolderyPlikówJPEG.dat", true);
    makeList(l.Favourites, u"MojeUlubioneObrazki.dat", true);
    makeList(l.History, u"HistoriaObrazków.dat", false);
    if (l.History->Count() > PictureHistoryLimit)
        l.History->Assign(l.History->Strings().mid(l.History->Count() - PictureHistoryLimit));
}

void FreePictureLists()
{
    TPictureLists &l = lists();
    l.Files.reset();
    l.Folders.reset();
    l.Favourites.reset();
    l.History.reset();
}

void RescanPictureFolders()
{
    CreatePictureLists();
    TVqxStringList &folders = *PictureFoldersList();
    TVqxStringList &files = *PictureFilesList();
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy zaktualizować listę obrazków dostępnych do wyświetlenia?\r\n"
                           u"Program wyszuka wszystkie pliki JPEG w wybranych folderach. Ta operacja może chwilę "
                           u"potrwać.\r\n\r\n") +
            folders.Strings().join(QStringLiteral("\r\n"))))
        return;
    if (folders.Count() == 0)
        folders.Add(AskFolder(MyDocumentsFolder(), QStringLiteral(u"Wybierz folder obrazków")));

    const QDateTime start = ClockNow();
    QStringList found;
    const QStringList searched = folders.Strings();
    try {
        for (const QString &folder : searched) {
            SetProgressText(QStringLiteral(u"Wyszukuję... ") + folder);
            FindFilesEx(&found, QStringLiteral("*.jpg;*.jpeg;*.bmp"), folder, {}, false, false, true);
        }
    } catch (...) {
        ClearProgress();
        throw;
    }
    // Cleared and filled with the saving held back: the file is written once.
    files.Assign(found);
    ClearProgress();

    const TDateTime elapsed = double(std::max<qint64>(0, start.msecsTo(ClockNow()))) / 86400000.0;
    UiHooks().MessageDialog(QStringLiteral(u"%Zakończyłem wyszukiwanie obrazków.\r\nIlość przeszukanych folderów: ") +
                            QString::number(searched.size()) + QStringLiteral(u"\r\nIlość znalezionych obrazków: ") +
                            QString::number(files.Count()) + QStringLiteral(u"\r\nCzas przeszukwania: ") +
                            FormatDateTime(u"hh:mm", elapsed));
}
