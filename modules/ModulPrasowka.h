#pragma once
// Module 224 "Prasówka": the RSS channels at the left, the news of the
// selected channel beside them, under those the selected news item (title,
// text, date, category and picture) and above them the channel's own data.
// The channels, their reading, the makers' channel list, the pictures and the
// digest page are the news unit's (net/KanalRSS.h); this is the module over
// them. Everything from feeds is shown escaped; links open only as web
// addresses; the RSS folder is cleared of its own files only.
#include "ui/VqxForm.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class TFormPlacement;
class TInformacjaRSS;
class TKanalRSS;
class TVqxGrid;
class TVqxImage;
class TvqxClickableLabel;
class TvqxPanel;
class tVqxList;

class TeModulPrasowka : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulPrasowka(QWidget *parent = nullptr);
    ~TeModulPrasowka() override;

    // Fills the channels' grid (all channels, or the active ones), keeping the
    // list's current channel selected; nothing before the form was shown.
    void Refresh();
    // The channel and news item of the grids' current rows, or nullptr.
    TKanalRSS *SelectedChannel() const;
    TInformacjaRSS *SelectedNews() const;

    // Handlers.
    void FormResize();
    void sgKanalyClick();
    void sgWiadomosciClick();
    void bZaktualizujClick();
    void Zaktualizujpraswk1Click();
    void bZmienKanalClick();
    void bDodajKanalClick();
    void bUsunKanalClick();
    void bWgoreClick();
    void bWdolClick();
    void UstawstandardowekanayRSS1Click();
    void DorzunowekanayRSS1Click();
    void ZapiszpraswkjakostronWWW1Click();
    void Zaktualizujtenkana1Click();
    void iRSSClick();
    void lbKanalLinkClick();
    void Przejddostronyinternetowej1Click();
    void DoSchowka1Click();
    void Drukujwykaz1Click();
    void pmWiadomoscPopup();
    void Edytujobrazek1Click();
    void PokafolderRSS1Click();
    void IlezajmujefolderRSS1Click();
    void WyczyfolderRSS1Click();
    void pJPGResize();

    // The text the clipboard command puts there for the item of the channel.
    static QString ClipboardText(const TInformacjaRSS &item, const TKanalRSS &channel);
    // The RSS folder's own entries: its regular files and its links (never
    // followed), without its subfolders.
    static QStringList RssFolderEntries(const QString &folder);

    TvqxPanel *pKanaly, *pKanal, *pWiadomosci, *pWiadomosc, *pWiadomoscTresc, *pJPG, *vqxPanel2, *vqxPanel3,
        *vqxPanel4;
    QSplitter *RxSplitter1, *RxSplitter2, *RxSplitter3;
    TVqxGrid *sgKanaly, *sgWiadomosci;
    TVqxImage *iRSS, *iJPG;
    QLabel *lbKanal, *lbKanalWiadomosci, *lbKanalLink, *lbKanalOpis, *lbKanalTytul, *lbKanalData, *lbTYtul, *lbTresc,
        *lbOpis, *Label2, *Label3, *Label4, *Label5;
    TvqxClickableLabel *vqxClickableLabel1, *bDodajKanal, *bUsunKanal, *bZmienKanal, *bZaktualizuj, *bWdol, *bWgore;
    QCheckBox *cbTylkoAktywne, *cbObrazki, *cbPokazTresc, *cbPanelWiadomosci;
    TFormPlacement *fs;
    QMenuBar *MainMenu1;
    QMenu *Praswka1, *Kanayt1, *pmWiadomosc, *pmWiadomosci;
    QAction *DoSchowka1, *Przejddostronyinternetowej1, *Edytujobrazek1, *Drukujwykaz1;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildChannelsColumn();
    void BuildChannelPanel();
    void BuildNewsPanels();
    void BuildMenus();
    // The selected channel, else "Zaznacz na liście jakiś element!".
    TKanalRSS *SelectedChannelOrError() const;
    void FillNews(TKanalRSS *channel);
    void ShowPicture(TInformacjaRSS &item);
    // The question and the post of a channel just added.
    void ProposeToCatalogue(const TKanalRSS &channel);
    void MoveChannel(bool up);
    void FitNewsColumns();
    void FitChannelPanel();
    void FitNewsPanel();
    // Opens an address of a feed only when it is a web address.
    static void OpenWebAddress(const QString &url);

    std::unique_ptr<tVqxList> m_shown;
    bool m_wasShown = false;
    bool m_fitting = false;
};

void RegisterPressReviewModule();
