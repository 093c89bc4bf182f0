// libFuzzer target of the print markup: any text expanded and laid out as a
// printout block and drawn, and the same text escaped and laid out, which
// must show exactly that text (no tag of it takes effect).
#include "core/TextMarkup.h"
#include "app/MarkupText.h"
#include "app/PrintMarkup.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Fontconfig keeps its font patterns for the life of the process (the
// application object is never destroyed here): not a leak of the program.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    static QImage page(600, 800, QImage::Format_RGB32);
    static const QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QString expanded = text;
    ExpandPrintTags(expanded, true, true);
    {
        const TMarkupLayout layout(expanded, font, Qt::black, &page, 500, 20);
        if (!std::isfinite(layout.Size().width()) || !std::isfinite(layout.Size().height()))
            std::abort();
        QPainter painter(&page);
        layout.Draw(painter, 20, 20);
    }

    // Escaped data shows as written: every character of the text in text
    // items, in order, and nothing else (blanks aside: one that ends a line
    // is not drawn).
    QString plain;
    for (QChar c : text)
        if (c.unicode() >= 0x20)
            plain += c;
    const TMarkupLayout escaped(EscapeMarkup(plain), font, Qt::black, &page, 0);
    QString shown;
    for (const TMarkupLayout::TLine &line : escaped.Lines())
        for (const TMarkupLayout::TItem &item : line.Items) {
            if (item.Kind != TMarkupLayout::TItem::Text)
                std::abort();
            shown += item.String;
        }
    const auto noBlanks = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    if (noBlanks(shown) != noBlanks(plain)) {
        std::fprintf(stderr, "escaped text shown as\n%s\ninstead of\n%s\n", shown.toUtf8().constData(),
                     plain.toUtf8().constData());
        std::abort();
    }
    return 0;
}
