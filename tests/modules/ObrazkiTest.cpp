// The pictures module: stepping through the list, going back, a file that is
// no picture, the random draw, favourites and opening in the graphics program;
// the player's options, list files and running-player marker.
#include "CalculatorsTestSupport.h"
#include "support/RecordingLauncher.h"
#include "core/ShellOpen.h"
#include "data/TextLists.h"
#include "modules/ModulObrazki.h"
#include "modules/OpcjeOdtwarzacza.h"
#include "platform/SingleInstance.h"
#include "support/ErrorText.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

namespace {

// Three small JPEG files a, b and c lie in the program folder and stand in the picture list in
// that order. The form is created after the lists are filled, and its random source is replaced,
// so each draw has a known result.
class Obrazki : public CalculatorsTest {
protected:
    Obrazki()
    {
        folder = m_home.Program() + QStringLiteral("obrazy/");
        QDir().mkpath(folder);
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        // The widths are 80, 120 and 160 at a height of 60, each picture in its own colour.
        for (int i = 0; i < 3; ++i) {
            QImage picture(80 + 40 * i, 60, QImage::Format_RGB32);
            picture.fill(colours[i]);
            EXPECT_TRUE(picture.save(Path(QChar(u'a' + i)), "JPG"));
        }
        CreatePictureLists();
        PictureFilesList()->Assign({Path(u'a'), Path(u'b'), Path(u'c')});
        form.reset(CreateForm<TeModulOBrazki>());
        form->resize(640, 480);
        // The draw takes the last index: of three pictures index 2, which is c.jpg.
        form->SetRandomSource([](qsizetype count) { return count - 1; });
    }
    ~Obrazki() override
    {
        // The form is dropped while the lists still exist; the member itself would be destroyed
        // only after this body.
        form.reset();
        FreePictureLists();
    }
    QString Path(QChar letter) const { return folder + letter + QStringLiteral(".jpg"); }

    QString folder;
    std::unique_ptr<TeModulOBrazki> form;
};

} // namespace

TEST_F(Obrazki, NextAndPreviousWrapRound)
{
    struct TCase {
        char16_t from;
        void (TeModulOBrazki::*command)();
        char16_t shown;
    };
    // The first two rows cross the ends of the list, the other two are plain steps. The last row
    // leaves a.jpg on show, which the checks after the loop rely on.
    const TCase cases[] = {
        {u'c', &TeModulOBrazki::NastepnyPlikClick, u'a'},
        {u'a', &TeModulOBrazki::PoprzedniPlikClick, u'c'},
        {u'a', &TeModulOBrazki::NastepnyPlikClick, u'b'},
        {u'b', &TeModulOBrazki::PoprzedniPlikClick, u'a'},
    };
    for (const TCase &c : cases) {
        // Each case sets its own starting picture, so none depends on where the one before it
        // ended.
        form->ShowPicture(Path(c.from));
        (form.get()->*c.command)();
        EXPECT_EQ(form->PathOnShow(), Path(c.shown)) << char(c.from);
        EXPECT_TRUE(form->PictureShown());
    }
    EXPECT_EQ(form->lbObrazek->text(), QStringLiteral("a.jpg\n") + folder);
    EXPECT_GT(form->iJPEG->width(), 0);
}

TEST_F(Obrazki, BackGoesTwoPicturesBackThenHasNoPrevious)
{
    for (char16_t letter : {u'a', u'b', u'c'})
        form->ShowPicture(Path(letter));
    // Going back shortens the history instead of adding to it: a, b, c becomes a, b and then a.
    // With a single entry left there is nothing to return to, and the third call ends in an error.
    form->Cofnijipokapoprzedniobraz1Click();
    EXPECT_EQ(form->PathOnShow(), Path(u'b'));
    form->Cofnijipokapoprzedniobraz1Click();
    EXPECT_EQ(form->PathOnShow(), Path(u'a'));
    EXPECT_EQ(PictureHistoryList()->Strings(), QStringList{Path(u'a')});
    EXPECT_EQ(ErrorTextOf([&] { form->Cofnijipokapoprzedniobraz1Click(); }),
              QStringLiteral("Nie ma poprzedniego obrazu."));
}

TEST_F(Obrazki, AFileThatIsNoPictureJoinsTheListNotTheHistory)
{
    form->ShowPicture(Path(u'b'));
    // The name ends in .jpg but the content is plain text, so only reading the file can tell that
    // it is no picture.
    const QString text = m_home.WriteFile(QStringLiteral("program/inne/x.jpg"), "to nie jest obraz");
    hooks.ExpectOpenFile(text, QStringLiteral(u"Otwórz plik"));
    form->WyswietlObrazClick();

    // The path on show moves to the unreadable file while the label below still names b.jpg. Code
    // that needs a real picture has to ask PictureShown, not just look at the path.
    EXPECT_EQ(form->PathOnShow(), text);
    EXPECT_FALSE(form->PictureShown());
    EXPECT_TRUE(PictureFilesList()->Contains(text));
    EXPECT_EQ(PictureHistoryList()->Strings(), QStringList{Path(u'b')});
    EXPECT_EQ(form->lbObrazek->text(), QStringLiteral("b.jpg\n") + folder);
    EXPECT_EQ(form->sb->currentMessage(), QStringLiteral(u"Nie mogę odczytać obrazu z pliku! ") + text);
    // The list file holds it, the history file does not.
    EXPECT_TRUE(TTempProgramFolder::ReadFile(m_home.Program() + QStringLiteral("MojePlikiJPEG.dat")).contains("x.jpg"));
    EXPECT_FALSE(
        TTempProgramFolder::ReadFile(m_home.Program() + QStringLiteral(u"HistoriaObrazków.dat")).contains("x.jpg"));
}

TEST_F(Obrazki, RandomDrawAndFavourites)
{
    // No favourites: the first picture is drawn from all pictures.
    form->FirstPicture();
    EXPECT_EQ(form->PathOnShow(), Path(u'c'));
    EXPECT_EQ(ErrorTextOf([&] { form->LosowyObrazekzUlubionychClick(); }),
              QStringLiteral(u"Lista ulubionych obrazków jest pusta!"));

    // Index 0 of all pictures would be a.jpg, so getting b.jpg below shows that the draw was made
    // from the favourites, where it is the only entry.
    form->SetRandomSource([](qsizetype) { return 0; });
    form->ShowPicture(Path(u'b'));
    form->DodajObrazekDoUlubionychClick();
    EXPECT_EQ(FavouritePicturesList()->Strings(), QStringList{Path(u'b')});
    // Another picture is put on show first, so that b.jpg can't simply be left over from before.
    form->ShowPicture(Path(u'a'));
    form->FirstPicture();
    EXPECT_EQ(form->PathOnShow(), Path(u'b'));
}

// The first picture is chosen a turn of the event loop after the showing:
// not when the module was hidden again by then, nor when the lists were
// closed meanwhile (a restore under way); the next showing chooses.
TEST_F(Obrazki, TheFirstPictureWaitsForAShownModuleAndItsLists)
{
    form->show();
    // Hidden before the event loop has had its turn, so the pending choice finds the module out of
    // sight.
    form->hide();
    QApplication::processEvents();
    EXPECT_TRUE(form->PathOnShow().isEmpty()) << "hidden before the turn";
    form->show();
    // The module stays visible this time; only the lists are gone when the choice is due.
    FreePictureLists();
    QApplication::processEvents();
    EXPECT_TRUE(form->PathOnShow().isEmpty()) << "no lists";
    CreatePictureLists();
    // The new lists start without the three paths, so they are filled again before the next
    // showing.
    PictureFilesList()->Assign({Path(u'a'), Path(u'b'), Path(u'c')});
    // The form is still visible from the showing above, and show() on a visible widget brings no
    // new show event; it must be hidden first.
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->PathOnShow(), Path(u'c'));
}

TEST_F(Obrazki, GraphicsProgramGetsOnlyAShownPicture)
{
    // Keeps what would be opened in Opened, so no graphics program starts during the test.
    TRecordingLauncher launcher;
    form->ShowPicture(Path(u'a'));
    form->OtworzObrazekwProgramieGraficznymClick();
    EXPECT_EQ(launcher.Opened, QStringList{QUrl::fromLocalFile(Path(u'a')).toString(QUrl::FullyEncoded)});

    // On a desktop, opening an entry of this type can run its Exec line. Being in the picture list
    // must therefore not be enough to hand a file over.
    const QString entry = m_home.WriteFile(QStringLiteral("program/obrazy/zz.desktop"),
                                           "[Desktop Entry]\nType=Application\nExec=sh -c true\n");
    // Added at the end, after c.jpg, so three steps forward from a.jpg reach it.
    PictureFilesList()->Add(entry);
    form->NastepnyPlikClick(); // a -> b
    form->NastepnyPlikClick(); // b -> c
    form->NastepnyPlikClick(); // c -> the launcher
    EXPECT_EQ(form->PathOnShow(), entry);
    form->pmObrazyPopup();
    form->OtworzObrazekwProgramieGraficznymClick();
    // The single entry is a.jpg from the first call; the second call added nothing, although the
    // path on show was the launcher's.
    EXPECT_EQ(launcher.Opened.size(), 1);
}

TEST_F(Obrazki, ModuleIsRegistered)
{
    // The module is looked up by its number, so a change of the number or of the class name fails
    // here.
    EXPECT_EQ(ModuleFormClass(222).Name(), QStringLiteral("TeModulOBrazki"));
}

// ---- The player's options and lists --------------------------------------------

namespace {

// The runtime directory is pointed at a temporary folder for the length of each test, so the
// player's running marker is kept apart from a player in real use. Tests write their files and
// settings first and call StartPlayerOptions themselves.
class Odtwarzacz : public CalculatorsTest {
protected:
    Odtwarzacz()
    {
        // qgetenv returns an empty array both for an unset and for an empty variable; the flag
        // tells the two apart when the value is put back.
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    ~Odtwarzacz() override
    {
        // The player ends while the variable still names the temporary folder. A test may have
        // ended it already, so a second call has to do no harm.
        FinishPlayerOptions();
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString InProgram(const QString &name) const { return m_home.Program() + name; }

    QTemporaryDir m_runtime;
    bool m_hadRuntime = false;
    QByteArray m_savedRuntime;
};

} // namespace

TEST_F(Odtwarzacz, OldListNamesMoveOnceAndTheHistoryKeepsItsLast100)
{
    // The tracks exist only under the old name and are moved; the favourites exist under both
    // names, and there the old file must not overwrite the new one.
    m_home.WriteFile(QStringLiteral("program/MojePlikiMP3.dat"), "a.mp3\r\n");
    m_home.WriteFile(QStringLiteral("program/MojeUlubioneMP3.dat"), "stare.mp3\r\n");
    m_home.WriteFile(QStringLiteral("program/MojeUlubioneMP3.m3u"), "nowe.mp3\r\n");
    QByteArray history;
    for (int i = 1; i <= 150; ++i)
        history += "utwor" + QByteArray::number(i) + ".mp3\r\n";
    m_home.WriteFile(QStringLiteral("program/HistoriaMP3.m3u"), history);

    StartPlayerOptions();
    EXPECT_FALSE(QFile::exists(InProgram(QStringLiteral("MojePlikiMP3.dat"))));
    EXPECT_EQ(TTempProgramFolder::ReadFile(InProgram(QStringLiteral("MojePlikiMP3.m3u"))), "a.mp3\r\n");
    // Both present: neither changes.
    EXPECT_EQ(TTempProgramFolder::ReadFile(InProgram(QStringLiteral("MojeUlubioneMP3.dat"))), "stare.mp3\r\n");
    EXPECT_EQ(TTempProgramFolder::ReadFile(InProgram(QStringLiteral("MojeUlubioneMP3.m3u"))), "nowe.mp3\r\n");

    const TVqxStringList &kept = *PlayerLists().Historia;
    ASSERT_EQ(kept.Count(), 100);
    // Of 150 entries the oldest 50 are dropped, so index 0 holds number 51 and index 99 number
    // 150.
    EXPECT_EQ(kept.At(0), QStringLiteral("utwor51.mp3"));
    EXPECT_EQ(kept.At(99), QStringLiteral("utwor150.mp3"));
    // The shortened history is already on disk after the start, before the player ends.
    EXPECT_TRUE(TTempProgramFolder::ReadFile(InProgram(QStringLiteral("HistoriaMP3.m3u"))).startsWith("utwor51.mp3\r\n"));
    // Only favourites play, and there are some.
    EXPECT_EQ(PlayerLists().Biezaca, PlayerLists().Ulubione.get());

    FinishPlayerOptions();
    // No list changed but the history: the run's playlist left no file.
    QStringList playlists;
    // Looks only in the program folder itself; QDirIterator does not enter subfolders unless told
    // to.
    for (QDirIterator it(m_home.Program(), {QStringLiteral("Playlista*")}, QDir::Files); it.hasNext();)
        playlists += it.next();
    EXPECT_TRUE(playlists.isEmpty()) << playlists.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Odtwarzacz, MissingKeysReadAsDefaults)
{
    // The one key that is stored: the false read below comes from here, while the other values
    // checked are defaults.
    WriteSharedBool(QStringLiteral("Opcje"), QStringLiteral("optMP3random"), false);
    StartPlayerOptions();
    const TOpcjeOdtwarzacza &o = PlayerOptions();
    EXPECT_EQ(o.MP3PrzewijajCo, 5);
    EXPECT_EQ(o.ObrazyAutoShowCoIle, 3);
    EXPECT_FALSE(o.AlwaysOnTop);
    EXPECT_TRUE(o.MP3autostart);
    EXPECT_FALSE(o.MP3random);
    EXPECT_EQ(o.PrasowkaCoGodzin, 1);
    // No favourites: all tracks play.
    EXPECT_EQ(PlayerLists().Biezaca, PlayerLists().Utwory.get());
}

TEST_F(Odtwarzacz, ASecondCopyFindsTheMarkerHeldUntilTheFirstEnds)
{
    StartPlayerOptions();
    // HoldsPlayerMarker tells who has the marker now, PlayerMarkerWasHeld what the start found.
    // The two change independently.
    EXPECT_TRUE(HoldsPlayerMarker());
    EXPECT_FALSE(PlayerMarkerWasHeld());

    // Another running copy: its own lock of the same name.
    TSingleInstanceLock second;
    // The lock is refused although both holders live in one process, which lets this object play
    // the part of another copy.
    EXPECT_EQ(second.Acquire(QString::fromLatin1(PlayerMarkerName)), TInstanceLockResult::HeldByAnother);
    second.Release();

    FinishPlayerOptions();
    EXPECT_FALSE(HoldsPlayerMarker());
    // The same object can try again after being refused, and gets the marker once the player has
    // let it go.
    EXPECT_EQ(second.Acquire(QString::fromLatin1(PlayerMarkerName)), TInstanceLockResult::Acquired);
    // Started again while that copy runs, the player remembers it.
    StartPlayerOptions();
    EXPECT_TRUE(PlayerMarkerWasHeld());
}
