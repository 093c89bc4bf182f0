#pragma once
// The progress window of a download: the status text with the share done,
// the speed with a stepping glyph, and the cancel box. Created for each
// download and freed after it; application-modal, so that other windows take
// no input while the download blocks the program.
#include "ui/VqxForm.h"

#include <QString>

class QCheckBox;
class TvqxClickableLabel;
class TvqxPanel;

class TeVqxDownloadFile : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxDownloadFile(QWidget *parent = nullptr);

    TvqxPanel *vqxPanel1;
    TvqxPanel *vqxPanel2;
    TvqxPanel *vqxPanel3;
    TvqxClickableLabel *lbInfo;
    TvqxClickableLabel *lbCurSpeed;
    QCheckBox *cbPrzerwij;

    // Shows the status text with the share done (total 0 or less: the text
    // alone) and the speed in bytes per second (hidden up to 1024).
    void ShowState(const QString &status, qint64 received, qint64 total, qint64 speed);
    // Ticked cancel box.
    bool CancelAsked() const;

protected:
    // Closing the window cancels the download (the window goes with it).
    void closeEvent(QCloseEvent *event) override;

private:
    void bPrzerwijClick();
    int m_glyphStep = 0;
};
