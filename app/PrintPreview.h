#pragma once
// The print preview window: shows the recorded pages of the open printout,
// pages through them, zooms, prints all or some of them, confirms the
// printout as printed without printing, saves the shown page as SVG or
// bitmap, or mails it. Printing or confirming counts as printed; closing it
// otherwise makes the printout end with the silent abort.
#include "ui/VqxForm.h"

#include <QImage>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollArea;
struct TPrintPage;

class TePaintBox;

class TeDPrinter : public TVqxForm {
    Q_OBJECT
public:
    explicit TeDPrinter(QWidget *parent = nullptr);

    void FormShow();
    void RefreshZoom();
    void UpdatePageButtons();
    void bPoprzedniaStronaClick();
    void bNastepnaStronaClick();
    void Wyej1Click();
    void Niej1Click();
    void Wlewo1Click();
    void Wprawo1Click();
    void Wydrukuj1Click();
    void bOKClick();
    void bZamknijClick();
    void bOpcjeClick();
    void Zachowajdopliku1Click();
    void mapbitow1Click();
    void mapbitowlepszejjakoci1Click();
    void Wylijemailem1Click();

    // The page shown (index in the engine's pages).
    int PageIndex() const { return m_page; }
    const TPrintPage *CurrentPage() const;
    // The shown page as an image at the zoom (cached for repainting).
    const QImage &PageImage();

    QScrollArea *sb;
    TePaintBox *pb;
    QWidget *pTop;
    QPushButton *bZamknij;
    QPushButton *bDrukuj;
    QPushButton *bPoprzedniaStrona;
    QPushButton *bTaStrona;
    QPushButton *bNastepnaStrona;
    QPushButton *bOpcje;
    QPushButton *bOK;
    QPushButton *Button1;
    QComboBox *cbZOOM;
    QWidget *vqxPanel1;
    QMenu *pmOpcje;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Step(int delta);
    void ScrollBy(bool vertical, int direction);
    // The page as a file: false when it cannot be written.
    bool SaveSvg(const QString &fileName) const;
    bool SaveBitmap(const QString &fileName, bool sixteenColours) const;
    int ZoomPercent() const;

    int m_page = 0;
    QImage m_image;
    int m_imagePage = -1;
    int m_imageZoom = -1;
};

// Shows the preview of the engine's pages modally (registered with the engine).
void RunPrintPreview(const QString &caption);
