/*
 * Draws or loads the small pictures of the program on first request and keeps them, so that a
 * later request only copies a QPixmap. Requests by enum value index one of two picture tables;
 * requests by resource name are first turned into an enum value or looked up among the grid
 * pictures. A value gets a lettered plate, a sign taken from a font or an SVG resource, and a grey
 * tile when the SVG cannot be had. All pictures sit in one store, built on demand and freed before
 * the application object goes. Nothing here locks, so the calls belong on the GUI thread, as
 * QPixmap does.
 */
#include "ui/GlyphStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <array>
#include <bitset>
#include <cmath>

// Indexed by TVqxGlyphType, so the order must follow the enum exactly. Each name serves twice: in
// upper case as the lookup key, in lower case as the SVG file name. Leaving an entry out still
// compiles: it shifts the later pictures and leaves a null pointer at the end. Entry 0 only holds
// the place of the empty value.
const char *const GlyphResourceNames[GlyphTypeCount] = {
    "B_", "B_ANULUJ", "B_ANULUJ2", "B_ANULUJ3", "B_ARROW",
    "B_ATTACH", "B_BANK_AIG", "B_BANK_BGK", "B_BANK_BGZ", "B_BANK_BISE",
    "B_BANK_BOS", "B_BANK_BPH", "B_BANK_BRE", "B_BANK_BWE", "B_BANK_BZWBK",
    "B_BANK_BZWBK2", "B_BANK_CITI", "B_BANK_DEUTSCHE", "B_BANK_DOM", "B_BANK_DOMINET",
    "B_BANK_EUROBANK", "B_BANK_FIAT", "B_BANK_FORTIS", "B_BANK_GE", "B_BANK_GETIN",
    "B_BANK_GMAC", "B_BANK_INGBSK", "B_BANK_INTELIGO", "B_BANK_INVESTBANK", "B_BANK_KREDYTBANK",
    "B_BANK_LUKAS", "B_BANK_MBANK", "B_BANK_MILLENNIUM", "B_BANK_MULTIBANK", "B_BANK_NBP",
    "B_BANK_VELMAR", "B_BANK_PEKAO", "B_BANK_PKOBP", "B_BANK_POCZTOWY", "B_BANK_RAIFFEISEN",
    "B_BANK_SANTANDER", "B_BANK_SKOK", "B_BANK_VISALOGO", "B_BANK_VW", "B_BAZA",
    "B_BELL", "B_BETA", "B_CALC", "B_CHECK_YES", "B_CHECK_NO",
    "B_CLEAR", "B_CUT", "B_DALEJ", "B_DELETE", "B_DELETEFOLDER",
    "B_DODAJ", "B_DRUKUJ", "B_DRUKUJ_WYKAZ", "B_COPY", "B_EYES",
    "B_FILTRUJ", "B_FOLDER", "B_FOLDER2", "B_FOLDER3", "B_FOLDER4",
    "B_FORWARD_BIG", "B_FUNKCJA", "B_GG", "B_GG_DOSTEPNY", "B_GG_NIEDOSTEPNY",
    "B_GG_ZARAZWRACAM", "B_GLOBUS", "B_GWIAZDKA", "B_HELP", "B_HELP2",
    "B_HELP3", "B_HOME", "B_INFO", "B_INFO2", "B_VQX",
    "B_VQX_BIG", "B_VQX_BIG2", "B_VQX_BIG3", "B_VQX_CZARNY", "B_KALENDARZ",
    "B_KARTA_ECMC", "B_KARTA_VISA", "B_KODY_MIASTO", "B_KODY_URZAD", "B_KODY_ULICA",
    "B_KODY_WIES", "B_KLUCZ", "B_KLODKA", "B_KOMP", "B_KOSZ",
    "B_KOPERTA", "B_KOPERTA_OPEN", "B_KP", "B_KSIAZKA", "B_KSIAZKI",
    "B_KW", "B_LUDKI", "B_LUDZIKI", "B_LUDZIK2", "B_MAIL",
    "B_MAIL2", "B_MP3", "B_NAPISZ", "B_NITKA", "B_NOTKA",
    "B_NOWY", "B_OK", "B_OK_OK", "B_OK_OK2", "B_OKGREEN",
    "B_ONOFF", "B_PASTE", "B_PLAY_FF", "B_PLAY_NEXT", "B_PLAY_OPEN",
    "B_PLAY_PAUSE", "B_PLAY_PLAY", "B_PLAY_PREV", "B_PLAY_REWIND", "B_PLAY_STOP",
    "B_POWTORZ", "B_PRZELEW", "B_PRZELEW_LOKATOR", "B_PRZELEW_PODATKI", "B_PRZELEW_ZUS",
    "B_RADIO_NO", "B_RADIO_YES", "B_RAPORT", "B_REDO", "B_ROBOCZY",
    "B_SAMOCHOD", "B_SAMOCHOD_PRZOD", "B_SCHEMAT", "B_SENDMAIL", "B_SORTUJ",
    "B_SOUND", "B_STRONA", "B_STRZALKA", "B_STRZALKA_LEWO", "B_STRZALKA_GORA",
    "B_STRZALKA_DOL", "B_SUMA", "B_SWINKA", "B_SZUKAJ", "B_SZUKAJ2",
    "B_TEKST", "B_TIME", "B_TIME_CD", "B_ULUBIONE", "B_USTAW",
    "B_USTAW2", "B_USUN", "B_UWAGA", "B_UWAGA2", "B_WAIT",
    "B_WAIT2", "B_WAIT3", "B_WAIT_WWW", "B_W_DOL", "B_W_GORE",
    "B_WIZARD", "B_WRITE", "B_WRITEMAIL", "B_WRITEFOLDER", "B_WROC",
    "B_WSTAW", "B_WSTECZ", "B_WWW", "B_WWW_OPEN", "B_WYKRES",
    "B_WYKRES_1", "B_WYKRES_2", "B_WYKRES_3", "B_WYKRES_4", "B_ZAPISZ",
    "B_ZIP", "B_ZMIEN", "B_ZODIAK_BARAN", "B_ZODIAK_BYK", "B_ZODIAK_BLIZNIETA",
    "B_ZODIAK_RAK", "B_ZODIAK_LEW", "B_ZODIAK_PANNA", "B_ZODIAK_WAGA", "B_ZODIAK_SKORPION",
    "B_ZODIAK_STRZELEC", "B_ZODIAK_KOZIOROZEC", "B_ZODIAK_WODNIK", "B_ZODIAK_RYBY", "B_BANK_137",
    "B_BANK_144", "B_BANK_169", "B_BANK_195", "B_BANK_196", "B_BANK_214",
};

// Indexed by TVqxBigGlyphType in enum order. There are two place holders, "G_" at 0 and "GT_" at
// 22, where the second group begins.
const char *const BigGlyphResourceNames[BigGlyphTypeCount] = {
    "G_", "G_COMP", "G_FAKS", "G_FOLDER", "G_FOLDER_MUSIC",
    "G_FOLDER_PHOTO", "G_FOLDERY", "G_HELP", "G_KLUCZ", "G_KOSZ",
    "G_LUDEK", "G_LUDKI", "G_LUDZIKI", "G_MAIL", "G_ON",
    "G_PAINT", "G_URUCHOM", "G_USTAW", "G_USTAW_F", "G_WEB",
    "G_WEB_COMP", "G_WEB_SOCKET", "GT_", "GT_BACK", "GT_CANCEL",
    "GT_CLIP_COPY", "GT_COPY", "GT_CUT", "GT_FILE_COPY", "GT_FILE_MOVE",
    "GT_FIND", "GT_FOLDER", "GT_FOLDER_OK", "GT_FOLDERS", "GT_FORWARD",
    "GT_HISTORY", "GT_HOME", "GT_MAIL", "GT_NEW", "GT_OK",
    "GT_OPEN", "GT_PREVIEW", "GT_PRINT", "GT_REDO", "GT_REFRESH",
    "GT_SAVE", "GT_STAR", "GT_UNDO", "GT_UP", "GT_X_CANCEL",
};

int BigGlyphSize(TVqxBigGlyphType glyph)
{
    // Works only while the gt_ values form one unbroken run from gt_None to gt_X_Cancel; a value
    // added outside that run would be drawn at 32.
    return glyph >= gt_None && glyph <= gt_X_Cancel ? 24 : 32;
}

namespace {

// Letters of the neutral badges that stand for banks and card schemes: plain
// letters on a plain plate, never a maker's mark.
const char *BadgeLetters(TVqxGlyphType glyph)
{
    // The answer also decides how a glyph is made: MakeGlyph asks here first, so a value listed
    // here gets a plate and its SVG is not looked for. Null means the value has no plate.
    switch (glyph) {
    case b_Bank_AIG: return "AIG";
    case b_Bank_BGK: return "BGK";
    case b_Bank_BGZ: return "BGZ";
    case b_Bank_BISE: return "BIS";
    case b_Bank_BOS: return "BOS";
    case b_Bank_BPH: return "BPH";
    case b_Bank_BRE: return "BRE";
    case b_Bank_BWE: return "BWE";
    case b_Bank_BZWBK: return "BZW";
    case b_Bank_BZWBK2: return "WBK";
    case b_Bank_CITI: return "CIT";
    case b_Bank_DEUTSCHE: return "DB";
    case b_Bank_DOM: return "DOM";
    case b_Bank_DOMINET: return "DN";
    case b_Bank_EUROBANK: return "EB";
    case b_Bank_FIAT: return "FB";
    case b_Bank_FORTIS: return "FOR";
    case b_Bank_GE: return "GE";
    case b_Bank_GETIN: return "GET";
    case b_Bank_GMAC: return "GM";
    case b_Bank_INGBSK: return "ING";
    case b_Bank_INTELIGO: return "INT";
    case b_Bank_INVESTBANK: return "IB";
    case b_Bank_KREDYTBANK: return "KB";
    case b_Bank_Lukas: return "LUK";
    case b_Bank_mBank: return "MBK";
    case b_Bank_Millennium: return "MIL";
    case b_Bank_Multibank: return "MUL";
    case b_Bank_NBP: return "NBP";
    case b_Bank_VELMAR: return "VEL";
    case b_Bank_Pekao: return "PEK";
    case b_Bank_PKOBP: return "PKO";
    case b_Bank_Pocztowy: return "POC";
    case b_Bank_Raiffeisen: return "RAI";
    case b_Bank_Santander: return "SAN";
    case b_Bank_SKOK: return "SKOK";
    case b_Bank_Visalogo: return "VISA";
    case b_Bank_VW: return "VW";
    case b_Bank_137: return "137";
    case b_Bank_144: return "144";
    case b_Bank_169: return "169";
    case b_Bank_195: return "195";
    case b_Bank_196: return "196";
    case b_Bank_214: return "214";
    case b_Karta_ECMC: return "EC";
    case b_Karta_VISA: return "VISA";
    case b_KP: return "KP";
    case b_KW: return "KW";
    default: return nullptr;
    }
}

// Kept in upper case because ResourceImage compares them with the upper-cased request.
constexpr const char *GridImageNames[] = {"GRID_MAIL", "GRID_PHONE", "GRID_UWAGA",
                                          "GRID_KP",   "GRID_KW",    "GRID_FOLDER"};

// Read as each picture is drawn. A stored picture keeps the ratio it was made with, even if the
// ratio changes afterwards.
qreal DeviceRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// A transparent canvas of edge pixels (device-independent) for the screen's
// pixel ratio.
QImage Canvas(int edge)
{
    const qreal ratio = DeviceRatio();
    // Rounded up so that a fractional ratio does not cut the last pixel: an edge of 24 at ratio
    // 1.3 is 31.2 and becomes 32.
    const int device = int(std::ceil(edge * ratio));
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before a painter opens, the drawing code can work in device-independent
    // units and still fill the sharper canvas.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so the fill must come before any drawing.
    image.fill(Qt::transparent);
    return image;
}

// Returns a null pixmap when the file is absent or is not valid SVG; the callers test for that and
// put the neutral tile in its place.
QPixmap FromSvg(const QString &path, int edge)
{
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image = Canvas(edge);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is stretched to the whole square, so a source that is not square would come out
    // distorted.
    renderer.render(&painter, QRectF(0, 0, edge, edge));
    painter.end();
    return QPixmap::fromImage(image);
}

// Fills letters of the given cap height centred in rect, narrowed when they
// would not fit its width, so that every badge has letters of one height.
void FillLetters(QPainter &painter, const QRectF &rect, const QString &letters, qreal capHeight, const QColor &colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    font.setBold(true);
    // Only a working size: the outline is scaled afterwards, so the final size comes from
    // capHeight and the width of rect.
    font.setPixelSize(20);
    QPainterPath path;
    path.addText(0, 0, font, letters);
    const QRectF ink = path.boundingRect();
    // Blank text has no ink, and the divisions below would divide by zero.
    if (ink.isEmpty())
        return;
    const qreal sy = capHeight / ink.height();
    // Only the width gives way. Ink 30 wide and 14 high, with capHeight 7 and a rect 12 wide,
    // gives sy 0.5 and sx 0.4: letters 12 wide and still 7 high.
    const qreal sx = qMin(sy, rect.width() / ink.width());
    QTransform transform;
    // The calls act on the points in reverse order: the ink's centre moves to the origin, the
    // scaling is done there, then the result moves to the centre of rect.
    transform.translate(rect.center().x(), rect.center().y());
    transform.scale(sx, sy);
    transform.translate(-ink.center().x(), -ink.center().y());
    painter.fillPath(transform.map(path), colour);
}

// A lettered plate: banks on a slate plate, card schemes on a card-shaped one,
// cash receipts and payments on green and red.
QPixmap Badge(TVqxGlyphType glyph, const QString &letters)
{
    QColor fill(0x4E, 0x62, 0x75), edge(0x33, 0x44, 0x55);
    // Laid out on a 16 by 16 canvas. The half-pixel offset lets the one-pixel pen cover whole
    // pixels: the outline reaches from 0 to 16.
    QRectF plate(0.5, 0.5, 15, 15);
    qreal radius = 3;
    bool card = glyph == b_Karta_ECMC || glyph == b_Karta_VISA;
    if (card) {
        fill = QColor(0x6A, 0x6F, 0x78);
        edge = QColor(0x45, 0x49, 0x50);
        plate = QRectF(0.5, 2.5, 15, 11);
        radius = 2;
    } else if (glyph == b_KP) {
        fill = QColor(0x2E, 0x8B, 0x4F);
        edge = QColor(0x1E, 0x63, 0x37);
    } else if (glyph == b_KW) {
        fill = QColor(0xB8, 0x3A, 0x3A);
        edge = QColor(0x85, 0x25, 0x25);
    }
    QImage image = Canvas(GlyphSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(plate, radius, radius);
    // For the square plate this leaves 2 to 14 in both directions, 12 pixels of width for the
    // letters.
    QRectF textArea = plate.adjusted(1.5, 1.5, -1.5, -1.5);
    if (card) {
        // the stripe of a card, then the letters below it
        painter.setPen(Qt::NoPen);
        painter.setBrush(edge);
        // The stripe ends at 6.5. Letters 5 high, centred in the area from 7 to 13, take 7.5 to
        // 12.5 and so stay clear of it and of the border.
        painter.drawRect(QRectF(1, 4.5, 14, 2));
        textArea = QRectF(1.5, 7, 13, 6);
    }
    FillLetters(painter, textArea, letters, card ? 5 : 7, Qt::white);
    painter.end();
    return QPixmap::fromImage(image);
}

// A sign drawn from a font, its ink scaled to fit a square of edge pixels and
// thickened by an outline of weight pixels; a plain dot when the font lacks it.
QPixmap Symbol(const QString &text, const QString &family, bool italic, qreal edge, qreal weight,
               const QColor &colour)
{
    QFont font(family);
    // Without this Qt would quietly take a missing sign from another font, and the look would
    // depend on the fonts installed.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setItalic(italic);
    font.setBold(true);
    font.setPixelSize(40);
    QImage image = Canvas(GlyphSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(GlyphSize / 2.0, GlyphSize / 2.0);
    bool drawable = true;
    const QFontMetricsF metrics(font);
    // Tests one UTF-16 unit at a time, which suits the signs passed here; a character beyond
    // U+FFFF would need its surrogate pair joined first.
    for (QChar ch : text)
        drawable = drawable && metrics.inFont(ch);
    QPainterPath path;
    if (drawable)
        path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // The path is still empty when the font lacks a character, and that leads to the dot below.
    if (!ink.isEmpty()) {
        // One factor for both axes keeps the proportions. Ink 28 by 20 with edge 14 gives 0.5, a
        // sign 14 by 10.
        const qreal scale = edge / qMax(ink.width(), ink.height());
        QTransform transform;
        transform.translate(centre.x(), centre.y());
        transform.scale(scale, scale);
        transform.translate(-ink.center().x(), -ink.center().y());
        const QPainterPath shape = transform.map(path);
        painter.fillPath(shape, colour);
        // A pen of width 0 is a one-pixel cosmetic line in Qt, not an absent one, so weight 0 must
        // skip the stroke. The outline is drawn after scaling, so weight is in final pixels, half
        // of it outside the shape: edge 13 with weight 0.5 spans 13.5.
        if (weight > 0)
            painter.strokePath(shape, QPen(colour, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, 5, 5);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

// The plain picture of a value whose file is missing: a grey tile.
QPixmap Neutral(int edge)
{
    QImage image = Canvas(edge);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile is designed on a grid of 16 and scaled: at edge 32 a unit is 2, the tile runs from
    // 3 to 29 and the dot has radius 4.
    const qreal unit = edge / 16.0;
    painter.setPen(QPen(QColor(0x8A, 0x91, 0x9A), unit));
    painter.setBrush(QColor(0xE4, 0xE7, 0xEB));
    painter.drawRoundedRect(QRectF(1.5 * unit, 1.5 * unit, 13 * unit, 13 * unit), 3 * unit, 3 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8A, 0x91, 0x9A));
    painter.drawEllipse(QPointF(8 * unit, 8 * unit), 2 * unit, 2 * unit);
    painter.end();
    return QPixmap::fromImage(image);
}

QString SvgPath(const char *name)
{
    // "B_OK" becomes ":/glyphs/b_ok.svg". Resource paths are case-sensitive, so the files must be
    // named in lower case.
    return QStringLiteral(":/glyphs/") + QString::fromLatin1(name).toLower() + QStringLiteral(".svg");
}

// Tries the drawn kinds first and the SVG file last. The caller must pass a value inside the
// table, since it is used as an index unchecked.
QPixmap MakeGlyph(TVqxGlyphType glyph)
{
    if (const char *letters = BadgeLetters(glyph))
        return Badge(glyph, QString::fromLatin1(letters));
    // Needs the twelve values to be consecutive; the third, at offset 2, gives U+264A.
    if (glyph >= b_Zodiak_Baran && glyph <= b_Zodiak_Ryby) {
        // the signs U+2648 to U+2653 follow the calendar order from the Ram, as the values do
        const QChar sign(char16_t(0x2648 + (glyph - b_Zodiak_Baran)));
        return Symbol(QString(sign), QStringLiteral("DejaVu Sans"), false, 13, 0.5, QColor(0x4A, 0x2C, 0x7A));
    }
    if (glyph == b_Beta)
        return Symbol(QString(QChar(0x03B2)), QStringLiteral("DejaVu Sans"), false, 13, 0, QColor(0x2F, 0x5F, 0xA8));
    if (glyph == b_Funkcja)
        return Symbol(QStringLiteral("fx"), QStringLiteral("DejaVu Serif"), true, 14, 0, QColor(0x2F, 0x5F, 0xA8));
    QPixmap picture = FromSvg(SvgPath(GlyphResourceNames[glyph]), GlyphSize);
    return picture.isNull() ? Neutral(GlyphSize) : picture;
}

QPixmap MakeBigGlyph(TVqxBigGlyphType glyph)
{
    const int edge = BigGlyphSize(glyph);
    // Big pictures have a folder of their own and come from files only; the fallback tile takes
    // the size of the value's group, 24 or 32.
    QPixmap picture = FromSvg(QStringLiteral(":/glyphs/big/") + QString::fromLatin1(BigGlyphResourceNames[glyph]).toLower() +
                                  QStringLiteral(".svg"),
                              edge);
    return picture.isNull() ? Neutral(edge) : picture;
}

struct TGlyphStore {
    std::array<QPixmap, GlyphTypeCount> Glyphs;
    // Marks the slots already filled, so each picture is made once per store, the fallback tile
    // included.
    std::bitset<GlyphTypeCount> GlyphsMade;
    std::array<QPixmap, BigGlyphTypeCount> BigGlyphs;
    std::bitset<BigGlyphTypeCount> BigGlyphsMade;
    // Keyed by the upper-case grid name.
    QHash<QString, QPixmap> GridImages;
};

// Null until the first request and again after FreeGlyphStores. A plain static object would be
// destroyed too late, after the application object.
TGlyphStore *g_store = nullptr;

TGlyphStore &Store()
{
    if (!g_store) {
        // The clean-up routine is registered once for each store built; FreeGlyphStores takes it
        // off again, so repeated freeing and building does not pile up registrations.
        g_store = new TGlyphStore;
        // pixmaps must go before the application object does
        qAddPostRoutine(FreeGlyphStores);
    }
    return *g_store;
}

const QHash<QString, int> &GlyphNameIndex()
{
    // Built once, on first use. It depends on the name table alone, so it stays valid when the
    // store is freed.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> names;
        // Starts at 1 so that the bare "B_" is not found as a glyph.
        for (int i = 1; i < GlyphTypeCount; ++i)
            names.insert(QString::fromLatin1(GlyphResourceNames[i]), i);
        return names;
    }();
    return index;
}

} // namespace

QPixmap GlyphBitmaps(TVqxGlyphType glyph)
{
    // The bounds matter because callers can cast any integer to the enum; a value outside them, or
    // the empty one, gives a null pixmap.
    if (glyph <= b_None || glyph >= GlyphTypeCount)
        return QPixmap();
    TGlyphStore &store = Store();
    if (!store.GlyphsMade[glyph]) {
        store.Glyphs[glyph] = MakeGlyph(glyph);
        store.GlyphsMade[glyph] = true;
    }
    // Returned by value: QPixmap shares its data, so the copy is cheap and outlives the store.
    return store.Glyphs[glyph];
}

QPixmap BigGlyphBitmaps(TVqxBigGlyphType glyph)
{
    // gt_None lies inside the range, between the two groups, so the bounds alone would let it
    // through.
    if (glyph <= g_None || glyph >= BigGlyphTypeCount || glyph == gt_None)
        return QPixmap();
    TGlyphStore &store = Store();
    if (!store.BigGlyphsMade[glyph]) {
        store.BigGlyphs[glyph] = MakeBigGlyph(glyph);
        store.BigGlyphsMade[glyph] = true;
    }
    return store.BigGlyphs[glyph];
}

bool GlyphFromResourceName(QStringView name, TVqxGlyphType &glyph)
{
    // Letter case does not matter, but the name must come without the leading Q: "b_ok" is found,
    // "QB_OK" is not.
    const auto found = GlyphNameIndex().constFind(name.toString().toUpper());
    if (found == GlyphNameIndex().constEnd())
        return false;
    // On failure the function has already returned, leaving the caller's glyph unchanged.
    glyph = TVqxGlyphType(*found);
    return true;
}

QPixmap ResourceImage(QStringView name)
{
    const QString upper = name.toString().toUpper();
    // "qb_ok" becomes "QB_OK" and is looked up as "B_OK". A name starting with Q ends here, known
    // or not; the grid names start with G, so the two kinds cannot clash.
    if (upper.startsWith(u'Q')) {
        // Left unset on purpose of the lookup: it is read only when GlyphFromResourceName has
        // returned true.
        TVqxGlyphType glyph;
        return GlyphFromResourceName(QStringView(upper).mid(1), glyph) ? GlyphBitmaps(glyph) : QPixmap();
    }
    for (const char *grid : GridImageNames) {
        if (upper != QLatin1StringView(grid))
            continue;
        TGlyphStore &store = Store();
        auto found = store.GridImages.constFind(upper);
        if (found != store.GridImages.constEnd())
            return *found;
        QPixmap picture = FromSvg(SvgPath(grid), GlyphSize);
        if (picture.isNull())
            picture = Neutral(GlyphSize);
        // The tile is stored like a real picture, so a missing file is not looked for at each
        // request.
        store.GridImages.insert(upper, picture);
        return picture;
    }
    return QPixmap();
}

// Fills the store ahead of use by asking for each picture and dropping the result, so later
// requests need no drawing. The application object must already exist, as QPixmap requires it.
void LoadGlyphStores()
{
    for (int i = 1; i < GlyphTypeCount; ++i)
        GlyphBitmaps(TVqxGlyphType(i));
    // The run passes over gt_None too, which just returns a null pixmap.
    for (int i = 1; i < BigGlyphTypeCount; ++i)
        BigGlyphBitmaps(TVqxBigGlyphType(i));
    for (const char *grid : GridImageNames)
        ResourceImage(QString::fromLatin1(grid));
}

void FreeGlyphStores()
{
    // Taken off first, so that a call made before exit does not leave the routine registered for a
    // store already gone.
    qRemovePostRoutine(FreeGlyphStores);
    delete g_store;
    // Lets the next request build a fresh store instead of using the deleted one; a second call in
    // a row then deletes null, which does nothing.
    g_store = nullptr;
}
