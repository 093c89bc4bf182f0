#pragma once
// The pictures module: one picture at a time, fitted into its panel, chosen at
// random from the user's pictures or favourites or stepped through in order,
// with a history for going back. The picture lists and the folder scan are
// the widget layer's (ui/Pictures.h); this is the module over them.
#include "ui/VqxForm.h"

#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class TVqxImage;
class TVqxMenuItem;
class TVqxStringList;
class TvqxPanel;

// The source of the random draw: an index in 0 .. count - 1 (count > 0).
using TRandomIndexSource = std::function<qsizetype(qsizetype count)>;
// The program's source: a generator seeded once from the system's.
TRandomIndexSource SystemRandomIndexSource();

class TeModulOBrazki : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulOBrazki(QWidget *parent = nullptr);

    // The draw's numbers (tests fix them).
    void SetRandomSource(TRandomIndexSource source) { m_random = std::move(source); }

    // Shows the file (nothing when it does not exist): it joins the picture
    // list; decoded, it joins the history and names the caption; a file that
    // cannot be decoded leaves the picture and caption as they were and says
    // so in the status bar.
    virtual void ShowPicture(const QString &fileName);
    // The path on show (empty at first) and whether it was decoded.
    QString PathOnShow() const { return m_path; }
    bool PictureShown() const { return m_shown; }

    // The commands.
    void WyswietlObrazClick();
    void LosowyObrazekClick();
    void SzukajObrazkowClick();
    void DodajFolderObrazkowClick();
    void PokazlisteFolderowClick();
    void PokazListeObrazkowClick();
    void OtworzObrazekwProgramieGraficznymClick();
    void DodajObrazekDoUlubionychClick();
    void LosowyObrazekzUlubionychClick();
    void PokazListeUlubionychObrazkowClick();
    void NastepnyPlikClick();
    void PoprzedniPlikClick();
    void NastepnyPlikzUlubionychClick();
    void PoprzedniPlikzUlubionychClick();
    void Cofnijipokapoprzedniobraz1Click();
    // What the module shows once it is placed: a random favourite, or a
    // random picture when there is no favourite.
    void FirstPicture();
    // Fits the picture into the panel above the caption.
    void FitPicture();
    // Enables the popup's items for the picture on show and the lists.
    void pmObrazyPopup();

    TvqxPanel *pObrazek;
    TVqxImage *iJPEG;
    QLabel *lbObrazek;
    QStatusBar *sb;
    QMenu *pmObrazy;
    QMenuBar *MainMenu1;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows a random entry of the list; the message when it is empty.
    void ShowRandomFrom(TVqxStringList *list, const QString &emptyMessage);
    // Shows the entry after (step 1) or before (step -1) the one on show,
    // wrapping round; nothing for an empty list.
    void StepThrough(TVqxStringList *list, int step);
    void AddMenuCommands(QMenu *menu);

    QString m_path;
    bool m_shown = false;
    TRandomIndexSource m_random;
    TVqxMenuItem *m_openInProgram = nullptr;
    TVqxMenuItem *m_editFolders = nullptr;
    TVqxMenuItem *m_editPictures = nullptr;
    TVqxMenuItem *m_editFavourites = nullptr;
};

void RegisterPicturesModule();
