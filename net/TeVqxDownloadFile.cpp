/*
 * Shows the state of a running download and takes the user's wish to cancel it. The downloading
 * code pushes figures in through ShowState and can ask CancelAsked; the cancel box is the one
 * place where the wish is kept, and closing the window only ticks it.
 */
#include "net/TeVqxDownloadFile.h"

#include "core/TextMarkup.h"
#include "net/VqxDownloadFile.h"
#include "ui/ClickableLabel.h"
#include "ui/GlyphStore.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QCloseEvent>

#include <climits>

TeVqxDownloadFile::TeVqxDownloadFile(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Pobieranie pliku"));
    setWindowModality(Qt::ApplicationModal);
    resize(460, 118);
    setMinimumSize(360, 118);

    vqxPanel1 = new TvqxPanel(this, alTop);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    vqxPanel1->resize(460, 48);
    lbInfo = new TvqxClickableLabel(vqxPanel1);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->SetHtmlAware(true);
    lbInfo->SetAutoSize(false);
    lbInfo->SetWordWrap(true);
    lbInfo->SetInnerBorder(8);
    lbInfo->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetAlign(lbInfo, alClient);

    vqxPanel2 = new TvqxPanel(this, alTop);
    vqxPanel2->setObjectName(QStringLiteral("vqxPanel2"));
    vqxPanel2->resize(460, 30);
    lbCurSpeed = new TvqxClickableLabel(vqxPanel2);
    lbCurSpeed->setObjectName(QStringLiteral("lbCurSpeed"));
    lbCurSpeed->SetAutoSize(false);
    lbCurSpeed->SetInnerBorder(8);
    lbCurSpeed->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbCurSpeed->setVisible(false);
    SetAlign(lbCurSpeed, alClient);

    vqxPanel3 = new TvqxPanel(this, alTop);
    vqxPanel3->setObjectName(QStringLiteral("vqxPanel3"));
    vqxPanel3->setFixedHeight(32);
    cbPrzerwij = new QCheckBox(QStringLiteral(u"Przerwij pobieranie"), vqxPanel3);
    cbPrzerwij->setObjectName(QStringLiteral("cbPrzerwij"));
    cbPrzerwij->setStyleSheet(QStringLiteral("QCheckBox { margin-left: 8px; }"));
    SetAlign(cbPrzerwij, alClient);
    // toggled, unlike clicked, also fires when code ticks the box, so closeEvent reaches
    // StopDownload by this path. Clearing the tick does not resume anything.
    connect(cbPrzerwij, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            bPrzerwijClick();
    });
    FinishConstruction();
}

void TeVqxDownloadFile::bPrzerwijClick() { StopDownload(); }

// The event is ignored, so the window stays until its owner frees it. A second attempt to close
// finds the box ticked, emits no toggled and does not call StopDownload again.
void TeVqxDownloadFile::closeEvent(QCloseEvent *event)
{
    cbPrzerwij->setChecked(true);
    event->ignore();
}

bool TeVqxDownloadFile::CancelAsked() const { return cbPrzerwij->isChecked(); }

void TeVqxDownloadFile::ShowState(const QString &status, qint64 received, qint64 total, qint64 speed)
{
    lbCurSpeed->setVisible(speed > 1024);
    // The glyph moves one step per call with a speed above 0, from 0 to 4 and round again; the 5
    // is the number of entries in steps. Up to 1024 this goes on while the label is hidden.
    if (speed > 0) {
        static const TVqxGlyphType steps[] = {b_Wykres, b_Wykres_1, TVqxGlyphType(176), TVqxGlyphType(177),
                                              TVqxGlyphType(178)};
        lbCurSpeed->SetTextAndGlyph(SizeText(speed, false) + QStringLiteral("/s"), steps[m_glyphStep]);
        m_glyphStep = (m_glyphStep + 1) % 5;
    }
    if (total > 0) {
        // The label counts in int: large files are shown in kilobytes.
        while (total > INT_MAX) {
            // Both numbers shrink together, so the share is kept: 1 GB of 3 GB becomes 1048576 of
            // 3145728. A total of 3 TB needs two turns.
            total /= 1024;
            received /= 1024;
        }
        // received may exceed the announced total; taking the smaller one before the cast holds
        // the share at 100% and the value within int.
        lbInfo->ShowProgress(int(qMin(received, total)), int(total), status);
    } else {
        lbInfo->SetCaption(status);
    }
}
