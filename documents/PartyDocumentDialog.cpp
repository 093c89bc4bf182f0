#include "documents/PartyDocumentDialog.h"

#include "core/ErrorRoutines.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/SmallDocuments.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

TePartyDocumentDialog::TePartyDocumentDialog(std::function<std::unique_ptr<TPartyGenericItem>()> make,
                                             QWidget *parent)
    : TVqxForm(parent), m_make(std::move(make))
{
    pDolny = Host(this, "pDolny", alBottom);
    vqxColorButton1 = BottomButton("vqxColorButton1", QStringLiteral("&Zamknij"), b_Anuluj);
    vqxColorButton1->SetCancel(true);
    vqxColorButton1->SetOnClick([this] { SetModalResult(m_stored ? mrOk : mrCancel); });
    pDolny->setFixedHeight(vqxColorButton1->sizeHint().height() + 8);
    pLewy = Host(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(300);
    auto *pPrawy = Host(this, "pPrawy", alClient);
    pNumer = Host(pPrawy, "pNumer", alTop);
    pSrodek = new QWidget(pPrawy);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
}

TvqxColorButton *TePartyDocumentDialog::BottomButton(const char *name, const QString &caption, int glyph)
{
    auto *button = new TvqxColorButton(pDolny);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaptionGlyph(caption, TVqxGlyphType(glyph));
    button->SetModalResult(mrNone);
    SetAlign(button, alRight);
    return button;
}

QGridLayout *TePartyDocumentDialog::Fields()
{
    if (!m_fields)
        m_fields = new QGridLayout(pSrodek);
    return m_fields;
}

void TePartyDocumentDialog::AddField(const QString &caption, QWidget *control)
{
    Fields()->addWidget(new QLabel(caption, pSrodek), m_fieldRow, 0);
    m_fields->addWidget(control, m_fieldRow++, 1);
}

void TePartyDocumentDialog::AddField(QWidget *control) { Fields()->addWidget(control, m_fieldRow++, 1); }

void TePartyDocumentDialog::AddField(QLayout *controls) { Fields()->addLayout(controls, m_fieldRow++, 1); }

void TePartyDocumentDialog::FinishFields()
{
    Fields()->setRowStretch(m_fieldRow, 1);
    m_fields->setColumnStretch(1, 1);
}

TvqxDateEdit *TePartyDocumentDialog::DateField(const char *name, TDateTime date)
{
    auto *edit = new TvqxDateEdit(pSrodek);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDate(date);
    return edit;
}

void TePartyDocumentDialog::CreatePanels(int partyMode, TNumerFaktury *scheme, tVqxList *list)
{
    m_list = list;
    PanelKontrahentCreate(pLewy, partyMode, false);
    PanelNumerCreate(pNumer, scheme, list);
}

void TePartyDocumentDialog::SetDocument(TPartyGenericItem *document)
{
    m_document = document;
    if (!document)
        return;
    pNumer->hide();
    PanelKontrahentSetDane(document->Dane);
}

void TePartyDocumentDialog::Store(const std::function<void(TPartyGenericItem &)> &fill,
                                  const std::function<bool(TPartyGenericItem &)> &print)
{
    if (!m_list)
        RaiseError(QStringLiteral(u"Lista dokumentów nie została jeszcze utworzona."));
    GetOrCreateCurrentUser();
    const bool numbered = !m_document && pNumer->isVisibleTo(this);
    if (numbered)
        PanelNumerSprawdz();

    std::unique_ptr<TPartyGenericItem> work = m_make();
    if (m_document) {
        work->CopyDataFrom(m_document);
        work->Dane = m_document->Dane;
    }
    PanelKontrahentGetDane(work->Dane);
    if (numbered) {
        QString number;
        PanelNumerGetNumer(number);
        work->SetNumber(number);
    }
    fill(*work);
    if (print && !print(*work))
        return;

    // What the lists hold before the document is stored, should its commit
    // not be made.
    TStepTakeBack takeBack;
    const bool added = !m_document;
    if (m_document) {
        m_document->CopyDataFrom(work.get());
        if (!(m_document->Dane == work->Dane)) {
            m_document->Dane = work->Dane;
            m_document->Changed();
        }
    } else {
        m_list->Add(work.get());
        m_document = work.release();
    }
    m_stored = true;
    if (numbered) {
        // The stored document keeps its number from now on.
        pNumer->setEnabled(false);
        // The document is stored: a failure here is shown, nothing undone.
        GuardedCall([] { PanelNumerCommit(); });
    }
    // Stored means on disk (the dialog stays open after a printout, and a
    // later OK must not close it as done when it is not): a commit not made
    // takes the document back, or its change, with its number, and the
    // dialog closes as cancelled.
    // Printed before it was stored ("Drukuj i zapisz": the printout decides
    // whether it is stored): a printout of a document not stored is told
    // void in the same one message.
    const QString number = m_document->Number();
    const bool made =
        !print ? takeBack.CommitIssuedOrTakeBack(number, m_list, added)
        : added
            ? takeBack.CommitOrTakeBack(
                  QStringLiteral(u"Dokument %1 nie został wystawiony, bo nie udało się go zapisać.").arg(number),
                  QStringLiteral(u"Dokument i numeracja są takie jak przed jego wystawieniem. Wydruk jest nieważny: "
                                 u"zniszcz go. Usuń przyczynę i wystaw dokument ponownie."),
                  m_list)
            : takeBack.CommitOrTakeBack(
                  QStringLiteral(u"Zmiana dokumentu %1 nie została zapisana, bo nie udało się jej zapisać.").arg(number),
                  QStringLiteral(u"Dokument jest taki jak przed zmianą, a wydruk zmienionego dokumentu jest "
                                 u"nieważny: zniszcz go. Usuń przyczynę i zmień dokument ponownie."),
                  m_list);
    if (!made) {
        m_document = nullptr;
        m_stored = false;
        SetModalResult(mrCancel);
    }
}
