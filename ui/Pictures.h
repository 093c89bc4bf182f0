#pragma once
// Pictures: reading and writing picture files, the image control that shows
// them fitted into the space of a form, and the program-wide lists of the
// user's picture files.
//
// JPEG files are decoded and encoded by libjpeg (its IJG interface, called
// directly); every other format is read by QImage. A damaged file never ends
// the program: libjpeg's fatal errors come back here and are raised as
// EReadError with a Polish message. A JPEG file that ends before its picture
// does (a cut-off download) counts as damaged, not as a picture with a grey
// bottom. A JPEG whose decoding would take more than MaxPictureBytes (the
// picture and the decoder's own whole-image buffers together) is refused
// before anything is allocated; other formats are refused when the picture
// alone would.
//
// Scale factors are integers in units of 1/10000 (10000 = 100 %).
#include "ui/DockLayout.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

class TVqxStringList;

// ---- Reading and writing ---------------------------------------------------------

// The most memory a picture may take to decode (4 bytes a pixel): 256 MB.
inline constexpr qint64 MaxPictureBytes = 256LL * 1024 * 1024;

// Whether the bytes begin like a JPEG file (FF D8 FF).
bool LooksLikeJpeg(const QByteArray &bytes);
// Decodes JPEG bytes through libjpeg into an RGB32 picture (grey-scale and
// CMYK pictures converted). Raises EReadError for anything that is not a
// whole, readable JPEG picture.
QImage DecodeJpeg(const QByteArray &bytes);
// The same, decoded at 1/2, 1/4 or 1/8 of the picture's size (the smallest
// of these) when the picture at that size still covers a box of that size in
// both directions; a box without width or height decodes it whole.
QImage DecodeJpegForBox(const QByteArray &bytes, int boxWidth, int boxHeight);
// Encodes the picture as a baseline JPEG of the quality (1..100, clamped)
// through libjpeg; transparent parts are laid on white. Raises EReadError for
// an empty picture or a failure of the library.
QByteArray EncodeJpeg(const QImage &picture, int quality = 90);

// Reads a picture file: JPEG content (or a file named *.jpg, *.jpeg, *.jpe,
// *.jfif) through libjpeg, anything else through QImage. Raises EReadError
// "Nie mogę odczytać obrazu z pliku!\r\n" + file + "\r\n" + the reason.
QImage LoadPictureFile(const QString &fileName);
// The same, a JPEG picture decoded smaller while it covers the box (see
// DecodeJpegForBox): for showing it in a box of that size.
QImage LoadPictureFileForBox(const QString &fileName, int boxWidth, int boxHeight);
// Writes the picture as a JPEG file (replacing the file through a temporary
// one). Raises EReadError on an empty picture, Exception when the file cannot
// be written.
void SaveJpegFile(const QString &fileName, const QImage &picture, int quality = 90);

// ---- The image control -------------------------------------------------------------

// Shows one picture: at its natural size from the top left corner, or
// stretched over the whole control. Docks like every control (SetAlign).
// With AutoSize the control takes the picture's natural size in the
// directions its docking leaves free (both when not docked, the height when
// docked top or bottom, the width when docked left or right, none when it
// fills the client area).
class TVqxImage : public QWidget {
    Q_OBJECT
public:
    explicit TVqxImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);
    void ClearPicture() { SetPicture(QImage()); }
    int PictureWidth() const { return m_picture.width(); }
    int PictureHeight() const { return m_picture.height(); }

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void ApplyAutoSize();

    QImage m_picture;
    bool m_stretch = false;
    bool m_autoSize = false;
};

// ---- Showing pictures ---------------------------------------------------------------

// The scale factor of FitImageToBox for a picture of that size in an image of
// that size and alignment, in a box of that size (see FitImageToBox).
int FitScaleFactor(TAlign align, int pictureWidth, int pictureHeight, int imageWidth, int imageHeight,
                   int boxWidth, int boxHeight, bool fill);

// Nothing for a null image or a picture without width or height. Otherwise:
// an image filling its parent's client area is undocked; stretching on and
// the image at the picture's natural size; then the factor f:
//   docked top or bottom: 10000 when the image is at least as wide as the
//     picture, else image width / picture width (with fill: picture width /
//     image width);
//   docked left or right: the same with the heights;
//   not docked: the smaller of box width / picture width and box height /
//     picture height (the picture fits inside the box), with fill the larger
//     (the picture covers the box);
// rounded to the nearest integer. Without fill a factor above 10000 ends
// here: pictures are never enlarged. Then the width (unless docked top or
// bottom) becomes f x picture width / 10000 and the height (unless docked
// left or right) f x picture height / 10000, halves rounded up.
void FitImageToBox(TVqxImage *image, int boxWidth, int boxHeight, bool fill);

// Nothing for a null image. One '"' is removed at each end of a quoted name.
// An empty name or a missing file hides the image; otherwise the picture is
// loaded, the image shown and fitted into the box without filling. A picture
// that cannot be read hides the image (nothing is shown or raised). A hidden
// image has its picture cleared.
void LoadPictureIntoImage(const QString &fileName, TVqxImage *image, int boxWidth, int boxHeight);

// ---- The picture lists ------------------------------------------------------------

// The four lists of the user's pictures, files in the program folder, made by
// CreatePictureLists at start-up (null before):
//   "MojePlikiJPEG.dat"       the picture files found (sorted, each once)
//   "FolderyPlikówJPEG.dat"   the folders searched for pictures (sorted)
//   "MojeUlubioneObrazki.dat" the favourite pictures (sorted)
//   "HistoriaObrazków.dat"    the pictures shown, oldest first (unsorted)
TVqxStringList *PictureFilesList();
TVqxStringList *PictureFoldersList();
TVqxStringList *FavouritePicturesList();
TVqxStringList *PictureHistoryList();

// The most entries the history keeps from one run to the next.
inline constexpr int PictureHistoryLimit = 100;

// Makes the four lists (lists made already are kept) and trims the history to
// its newest PictureHistoryLimit entries, deleting the oldest.
void CreatePictureLists();
// Saves and frees the four lists (the end of the program, between tests).
void FreePictureLists();

// Asks whether to search the picture folders again (No ends); with no folder
// listed asks for one (starting in the documents folder; cancel aborts
// silently) and lists it. Then the picture list is filled afresh with every
// *.jpg, *.jpeg and *.bmp file of the folders and their sub-folders (the
// progress strip showing "Wyszukuję... " + each folder; a folder that cannot
// be read adds nothing) and written once, and the message dialog reports the
// number of folders, of pictures and the time taken ("hh:mm").
void RescanPictureFolders();
