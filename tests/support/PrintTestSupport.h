#pragma once
// What the printing tests share: a temporary program folder, the clock fixed,
// the print fonts set to DejaVu Sans, the printing parts registered and the
// "Plik PDF" printer current; everything reset afterwards.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "data/Services.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The number of pages of a PDF file: pdfinfo's count when poppler-utils is
// installed, else the page objects of the file.
inline int PdfPageCount(const QString &file)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        p.waitForFinished(-1);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// pdfinfo's report of a PDF file; empty without poppler-utils.
inline QString PdfInfo(const QString &file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file by pdftotext; empty without poppler-utils.
inline QString PdfText(const QString &file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TPrintTest : public ::testing::Test {
protected:
    TPrintTest()
    {
        ResetOpcjeToDefaults();
        TOpcje &o = Opcje();
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.KopertaFont, &o.OkienkoFont,
                                 &o.FakturaTitleFont, &o.FakturaOpisFont, &o.FakturaTextFont, &o.BTableFont,
                                 &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
    }
    ~TPrintTest() override
    {
        ResetPrinters();
        ResetServices();
    }

    // The pages of the last printout.
    static const std::vector<std::unique_ptr<TPrintPage>> &Pages() { return LastPrintoutPages(); }
    static QStringList Texts(size_t page) { return PageTexts(*Pages().at(page)); }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
};
