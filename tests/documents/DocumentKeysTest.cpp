// Every new document gets its key as it enters its list, above every key
// given before in the data folder (by the making of documents and by the
// register's import), also when the document that held the largest key is
// gone from the list; a document read from a file keeps what the file holds;
// two copies making documents at once never give one key twice.
#include "DocumentTestSupport.h"
#include "DocumentsChild.h"

#include "core/IniFile.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentListParts.h"

#include "support/KilledChildren.h"

#include <QProcess>

#include <set>

namespace DocumentKeysTestFile {

namespace {

using DocumentKeys = DocumentTest;

std::unique_ptr<TFaktura> NewInvoice(const QString &number)
{
    auto d = std::make_unique<TFaktura>();
    d->SetVatInvoice(true);
    d->SetNumber(number);
    d->SetIssueDate(Today());
    d->SetVatBookingDate(Today());
    AddLine(*d, "1", "100", 22);
    return d;
}

// The largest key a document of the list holds.
qint32 LargestKey(tVqxList &list)
{
    qint32 largest = 0;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (const TCustomFaktura *d = AsFaktura(list.GetItem(i)))
            largest = std::max(largest, d->RegisterKey());
    return largest;
}

// What happened in the folder before the new document is made.
enum class TBefore {
    Nothing,         // three documents made
    LargestDeleted,  // ... and the last one made deleted, the list saved
    LargestArchived, // ... and the last one made moved to the archive
    ImportGaveKeys,  // three documents of an old file given keys by the import's giver
};

// How the new document is made.
enum class TMade {
    Invoice,    // a new invoice
    Correction, // a correction of the first document
    Copy,       // a copy of the first document (its data copied)
};

struct TCase {
    const char *Name;
    TBefore Before;
    TMade Made;
};

const TCase kCases[] = {
    {"invoice", TBefore::Nothing, TMade::Invoice},
    {"correction", TBefore::Nothing, TMade::Correction},
    {"copy", TBefore::Nothing, TMade::Copy},
    {"invoice after the largest deleted", TBefore::LargestDeleted, TMade::Invoice},
    {"copy after the largest deleted", TBefore::LargestDeleted, TMade::Copy},
    {"invoice after the largest archived", TBefore::LargestArchived, TMade::Invoice},
    {"correction after the largest archived", TBefore::LargestArchived, TMade::Correction},
    {"invoice after an import gave keys", TBefore::ImportGaveKeys, TMade::Invoice},
    {"copy after an import gave keys", TBefore::ImportGaveKeys, TMade::Copy},
};

class DocumentKeysCases : public DocumentKeys, public ::testing::WithParamInterface<TCase> {};

TEST_P(DocumentKeysCases, ANewDocumentGetsAKeyAboveEveryKeyGivenBefore)
{
    const TCase &c = GetParam();
    StartDocumentLists();
    tVqxList &invoices = *InvoicesList();
    // Every key given in the folder, whoever holds it now.
    qint32 given = 0;
    if (c.Before == TBefore::ImportGaveKeys) {
        // Documents of a file written before documents had keys: the
        // import's giver gives them theirs.
        for (int i = 1; i <= 3; ++i)
            invoices.AddRaw(NewInvoice(QStringLiteral("FV/%1/2007").arg(i)).release());
        TDocumentKeys keys(invoices);
        for (qsizetype i = 0; i < invoices.RawCount(); ++i)
            given = std::max(given, keys.KeyOf(*AsFaktura(invoices.RawItem(i))));
    } else {
        for (int i = 1; i <= 3; ++i)
            invoices.Add(NewInvoice(QStringLiteral("FV/%1/2007").arg(i)).release());
        given = LargestKey(invoices);
    }
    ASSERT_TRUE(invoices.Save());
    ASSERT_GT(given, 0);
    auto *last = AsFaktura(invoices.GetItem(invoices.Count() - 1));
    ASSERT_EQ(last->RegisterKey(), given);
    if (c.Before == TBefore::LargestDeleted) {
        const auto gone = invoices.Remove(last);
        ASSERT_TRUE(invoices.Save());
    } else if (c.Before == TBefore::LargestArchived) {
        ASSERT_TRUE(MoveFakturaSaved(last, &invoices, InvoiceArchiveList()));
    }
    // The other lists read again from their files, as another run would.
    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_LT(LargestKey(*InvoicesList()), c.Before == TBefore::LargestDeleted ||
                                                   c.Before == TBefore::LargestArchived
                                               ? given
                                               : given + 1);

    TCustomFaktura *first = AsFaktura(InvoicesList()->GetItem(0));
    ASSERT_NE(first, nullptr);
    auto made = std::make_unique<TFaktura>();
    switch (c.Made) {
    case TMade::Invoice:
        made = NewInvoice(QStringLiteral("FV/9/2007"));
        break;
    case TMade::Correction:
        made->CopyDataFrom(first);
        made->SetNumber(QStringLiteral("KOR/1/2007"));
        made->SetCorrection(true);
        break;
    case TMade::Copy:
        made->CopyDataFrom(first);
        break;
    }
    TFaktura *added = made.get();
    InvoicesList()->Add(made.release());
    EXPECT_GT(added->RegisterKey(), given) << c.Name;
    EXPECT_NE(added->RegisterKey(), first->RegisterKey()) << c.Name;
    // The key reaches the file.
    ASSERT_TRUE(InvoicesList()->Save());
    const qint32 key = added->RegisterKey();
    FreeDocumentLists();
    StartDocumentLists();
    EXPECT_EQ(LargestKey(*InvoicesList()), key) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentKeysCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase> &info) {
                             QString name = QString::fromLatin1(info.param.Name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// A document read from a file written before documents had keys keeps none,
// and the read gives the mark nothing; a list that holds keys raises the mark
// to them as it is read (keys given by a copy that could not keep the mark).
TEST_F(DocumentKeys, AReadGivesNoKeyAndRaisesTheMarkToTheKeysOfTheFile)
{
    StartDocumentLists();
    for (int i = 1; i <= 3; ++i)
        InvoicesList()->AddRaw(NewInvoice(QStringLiteral("FV/%1/2007").arg(i)).release());
    InvoicesList()->MarkModified();
    ASSERT_TRUE(InvoicesList()->Save());
    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 3);
    EXPECT_EQ(LargestKey(*InvoicesList()), 0);
    EXPECT_EQ(DocumentKeyMark(), 0);

    AsFaktura(InvoicesList()->GetItem(1))->SetRegisterKey(500);
    ASSERT_TRUE(InvoicesList()->Save());
    EXPECT_EQ(DocumentKeyMark(), 0);
    FreeDocumentLists();
    StartDocumentLists();
    EXPECT_EQ(InvoicesList()->Count(), 3);
    EXPECT_EQ(DocumentKeyMark(), 500);
    auto made = NewInvoice(QStringLiteral("FV/4/2007"));
    TFaktura *added = made.get();
    InvoicesList()->Add(made.release());
    EXPECT_EQ(added->RegisterKey(), 501);
}

// The import's giver takes its keys above the mark, so a key a new document
// once held (its document deleted since, its register entries still there)
// is never given to a document of an old file.
TEST_F(DocumentKeys, TheImportsKeysGoAboveTheMark)
{
    StartDocumentLists();
    tVqxList &invoices = *InvoicesList();
    invoices.Add(NewInvoice(QStringLiteral("FV/1/2007")).release());
    auto *made = AsFaktura(invoices.GetItem(0));
    const qint32 gone = made->RegisterKey();
    ASSERT_GT(gone, 0);
    const auto removed = invoices.Remove(made);
    invoices.AddRaw(NewInvoice(QStringLiteral("FV/2/2007")).release());
    TDocumentKeys keys(invoices);
    const qint32 key = keys.KeyOf(*AsFaktura(invoices.RawItem(0)));
    EXPECT_GT(key, gone);
    // And the mark went up with it: the next new document goes above both.
    invoices.Add(NewInvoice(QStringLiteral("FV/3/2007")).release());
    EXPECT_GT(AsFaktura(invoices.GetItem(1))->RegisterKey(), key);
}

// Two lists on one folder (two copies of the program, each with its own
// reading of the file) making documents in turn: each key once.
TEST_F(DocumentKeys, TwoListsOnOneFolderGiveDistinctKeys)
{
    StartDocumentLists();
    std::unique_ptr<tVqxList> other = tVqxList::CreateForKind<TDocumentsList>(7);
    ASSERT_EQ(other->FileName, InvoicesList()->FileName);
    std::set<qint32> keys;
    for (int i = 0; i < 10; ++i) {
        tVqxList &list = i % 2 == 0 ? *InvoicesList() : *other;
        auto made = NewInvoice(QStringLiteral("FV/%1/2007").arg(i + 1));
        TFaktura *added = made.get();
        list.Add(made.release());
        EXPECT_GT(added->RegisterKey(), 0);
        keys.insert(added->RegisterKey());
    }
    EXPECT_EQ(keys.size(), 10u);
}

// Two copies of the program making documents at once, one issuing invoices
// through the module's "Nowa faktura VAT" (a list a copy writes alone, its
// file held), the other adding purchase invoices: each key once in the
// folder.
TEST_F(DocumentKeys, TwoCopiesMakingDocumentsAtOnceGiveDistinctKeys)
{
    const int issued = 8;
    QProcess child;
    StartDocumentsChild(child, {QStringLiteral("add"), CurrentIdentityFolder, QString::number(issued)});
    StartDocumentLists();
    std::multiset<qint32> keys;
    for (int i = 0; i < 40; ++i) {
        auto made = NewInvoice(QStringLiteral("Z/%1/2007").arg(i + 1));
        TFaktura *added = made.get();
        PurchasesList()->Add(made.release());
        keys.insert(added->RegisterKey());
        child.waitForReadyRead(10);
    }
    ASSERT_TRUE(PurchasesList()->Save());
    QByteArray out;
    EXPECT_TRUE(ReadChildUntil(child, out, "DONE\n")) << out.constData();
    KillChild(child);

    IniForgetCachedFiles();
    FreeDocumentLists();
    StartDocumentLists();
    EXPECT_EQ(InvoicesList()->Count(), issued);
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        if (const TCustomFaktura *d = AsFaktura(InvoicesList()->GetItem(i)))
            keys.insert(d->RegisterKey());
    EXPECT_EQ(keys.size(), size_t(issued + 40));
    EXPECT_EQ(keys.count(0), 0u);
    EXPECT_EQ(std::set<qint32>(keys.begin(), keys.end()).size(), keys.size());
}

} // namespace

} // namespace DocumentKeysTestFile
