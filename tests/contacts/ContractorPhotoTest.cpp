// The contractor's photo: its file kept in the party item, the picture shown
// in the party editor and in the chooser's details.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/EdycjaDanych.h"
#include "app/WyborKontrahenta.h"
#include "data/PartyItem.h"
#include "app/GridService.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/Pictures.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QLineEdit>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ContractorPhotoTestFile {

namespace {

class ContractorPhoto : public DocumentTest {
protected:
    ContractorPhoto() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts}) {}
    ~ContractorPhoto() override { FreeContactsLists(); }
    // A picture file of that size in the program folder.
    QString Picture(const QString &name, int width, int height) const
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = m_home.Root() + name;
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    TScriptedDialogSeam seam;
};

TEST_F(ContractorPhoto, TheEditorShowsThePictureOfTheFileAndStoresTheFileName)
{
    const QString photo = Picture(QStringLiteral("twarz.png"), 600, 800);
    auto *item = new tVqxItem;
    item->Dane.Firma = QStringLiteral("Alfa");
    item->SetPhotoFile(photo);
    ContractorsList()->Add(item);

    seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanych &>(form);
        EXPECT_EQ(f.ePlikFoto->text(), photo);
        EXPECT_FALSE(f.iFoto->isHidden()) << "the picture is loaded when the editor opens";
        // Its page shown, the picture takes the size of its box.
        f.ts->setCurrentWidget(f.pFoto->parentWidget()->parentWidget());
        QApplication::processEvents();
        EXPECT_EQ(f.iFoto->PictureWidth(), 600);
        // Fitted into the panel below the file name, never enlarged.
        EXPECT_LE(f.iFoto->width(), f.pFoto->contentsRect().width());
        EXPECT_GT(f.iFoto->width(), 0);
        EXPECT_LE(f.iFoto->y() + f.iFoto->height(), f.pFoto->height());
        EXPECT_GE(f.iFoto->y(), f.ePlikFoto->geometry().bottom()) << "below the file name, not over it";

        f.ePlikFoto->setText(m_home.Root() + QStringLiteral("brak.png"));
        EXPECT_TRUE(f.iFoto->isHidden()) << "a missing file shows nothing";
        const QString second = Picture(QStringLiteral("druga.png"), 40, 30);
        f.ePlikFoto->setText(second);
        EXPECT_FALSE(f.iFoto->isHidden());
        EXPECT_EQ(f.iFoto->width(), 40) << "a small picture keeps its size";
        f.bZastosujClick();
    });
    ASSERT_TRUE(EditDaneItem(item));
    EXPECT_EQ(item->PhotoFile(), m_home.Root() + QStringLiteral("druga.png")) << "string 5 keeps the file name";

    // The chooser's details show it too, and nothing for a contractor without one.
    auto *other = new tVqxItem;
    other->Dane.Firma = QStringLiteral("Beta");
    ContractorsList()->Add(other);
    std::unique_ptr<TeWyborKontrahenta> chooser(CreateForm<TeWyborKontrahenta>());
    chooser->resize(820, 520);
    chooser->show();
    ASSERT_TRUE(SelectGridObject(chooser->sg, item));
    chooser->sgClick();
    ASSERT_FALSE(chooser->iFoto->isHidden());
    EXPECT_EQ(chooser->iFoto->PictureWidth(), 40);
    EXPECT_LE(chooser->iFoto->width(), chooser->pSzczegoly->width());
    for (const QWidget *label : chooser->pSzczegoly->findChildren<TvqxClickableLabel *>())
        EXPECT_FALSE(label->isVisible() && label->geometry().intersects(chooser->iFoto->geometry()))
            << "the photo covers " << label->objectName().toStdString();
    ASSERT_TRUE(SelectGridObject(chooser->sg, other));
    chooser->sgClick();
    EXPECT_TRUE(chooser->iFoto->isHidden());
}

} // namespace

} // namespace ContractorPhotoTestFile
