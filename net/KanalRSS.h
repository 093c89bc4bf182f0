#pragma once
// The news digest's data: RSS channels (data kind 68, "KanalyRSS.dat" in the
// identity's folder) with the news items of their last reading, the reader
// that turns a downloaded RSS 2.0 text into news items, the channel list of
// the makers' service ("rss_adresy.vqx"), the update of all channels and the
// digest page (one HTML file with every channel and its news).
//
// A channel (its fields are the accessors of TKanalRSS) stores, after the
// generic item's fields, ten nested lists: the first holds its news in feed
// order, the others are kept empty. A news item is a TInformacjaRSS.
#include "core/Dates.h"
#include "data/GenericItems.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>

class tVqxList;

class TInformacjaRSS : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()

    QString Title() const { return GetStr(0); }
    void SetTitle(const QString &title) { SetStr(0, title); }
    // Text only.
    QString Description() const { return GetStr(1); }
    void SetDescription(const QString &text) { SetStr(1, text); }
    // The full name of the downloaded picture file.
    QString ImageFile() const { return GetStr(2); }
    void SetImageFile(const QString &fileName) { SetStr(2, fileName); }
    QString Category() const { return GetStr(3); }
    void SetCategory(const QString &category) { SetStr(3, category); }
    QString ImageUrl() const { return GetStr(4); }
    void SetImageUrl(const QString &url) { SetStr(4, url); }
    // The guid when no link follows it.
    QString Link() const { return GetStr(6); }
    void SetLink(const QString &url) { SetStr(6, url); }
    TDateTime PublishedDate() const { return GetDate(1); }
    void SetPublishedDate(TDateTime date) { SetDate(1, date); }

    QString GetKrotkaNazwa() const override;
    // Title, CR LF, description, CR LF, link (plain text).
    QString OpisHtmlDoListy() const override;
    // Printed under the title.
    void Drukuj() override;
};

class TKanalRSS : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int ListCount = 10;
    TKanalRSS();
    ~TKanalRSS() override;

    QString Name() const { return GetStr(0); }
    void SetName(const QString &name) { SetStr(0, name); }
    QString Url() const { return GetStr(1); }
    void SetUrl(const QString &url) { SetStr(1, url); }
    QString Description() const { return GetStr(2); }
    void SetDescription(const QString &text) { SetStr(2, text); }
    // The server stamp text of the last reading.
    QString Stamp() const { return GetStr(3); }
    void SetStamp(const QString &stamp) { SetStr(3, stamp); }
    // The raw feed text, kept only while a reading runs.
    QString RawFeed() const { return GetStr(4); }
    void SetRawFeed(const QString &text) { SetStr(4, text); }
    QString Title() const { return GetStr(5); }
    void SetTitle(const QString &title) { SetStr(5, title); }
    QString Link() const { return GetStr(6); }
    void SetLink(const QString &url) { SetStr(6, url); }
    QString Copyright() const { return GetStr(7); }
    void SetCopyright(const QString &text) { SetStr(7, text); }
    // The last build date.
    TDateTime BuildDate() const { return GetDate(1); }
    void SetBuildDate(TDateTime date) { SetDate(1, date); }
    bool Inactive() const { return GetBool(0); }
    void SetInactive(bool inactive) { SetBool(0, inactive); }
    bool IsDefault() const { return GetBool(1); }
    void SetIsDefault(bool isDefault) { SetBool(1, isDefault); }
    // A channel of the digest.
    bool ForPressReview() const { return GetBool(2); }
    void SetForPressReview(bool inDigest) { SetBool(2, inDigest); }

    // The news of the last reading (TInformacjaRSS), in feed order.
    tVqxList &Wiadomosci() const { return *m_lists[0]; }
    tVqxList &SubList(int index) const { return *m_lists[size_t(index)]; }

    // False for an address that is not valid or an empty server stamp; else
    // true when no stamp was kept or the server's differs from it.
    bool HasNewerFeed();
    // Downloads the feed (at most DownloadLimitFeed, 4 MB, with the progress
    // window and its cancel box) and reads it anew (ReadFeedBytes); a failed
    // download or a text that is not RSS leaves the channel as it was.
    void UpdateFeed();
    // Reads a downloaded feed into the channel: its data and its news (which
    // replace the old ones). The bytes are taken as the server sent them; a
    // text without "<rss version=", or longer than DownloadLimitFeed, changes
    // nothing and gives false. Only the first MaxFeedItems news are kept (the
    // rest of the feed is not read). The stamp (string 3) is left to the caller.
    bool ReadFeedBytes(QByteArrayView bytes);
    static constexpr int MaxFeedItems = 500;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    // Name, CR LF, URL, CR LF, title, CR LF, link (plain text).
    QString OpisHtmlDoListy() const override;
    // The channel's input box ("Edycja kanału RSS"); true on OK.
    bool Edytuj() override;
    // The channel and its news, printed under its name.
    void Drukuj() override;

private:
    std::array<std::unique_ptr<tVqxList>, ListCount> m_lists;
};

// ---- The list and the unit's operations ----------------------------------------

// The channels' list (kind 68); nullptr before the data layer made it.
tVqxList *KanalyRssList();
// The same, else "Ta część programu jest niedostępna: …".
tVqxList &KanalyRssListOrError();

// The first channel whose URL equals url ignoring case; nullptr for none.
TKanalRSS *FindRssChannelByUrl(const QString &url);
// Clears list (which does not own what it holds) and adds every channel,
// without the inactive ones when activeOnly; the count added.
int ListRssChannels(tVqxList &list, bool activeOnly);

// Adds the channels of the makers' list that are not known yet; true when any
// was added. Raises the messages of the channel list.
bool AddNewRssChannels(bool ask);
// Sets the channel list from the makers' list; true when it was set.
bool SetStandardRssChannels(bool ask);
// Updates every active channel whose feed changed; false when the user said
// No. The time is kept as the last digest update.
bool UpdateAllRssChannels(bool ask);

// The RSS folder: the program folder's "rss/" (with the trailing separator),
// created when missing.
QString RssFolder();
// The time of the last update of all channels (0 before the first).
TDateTime LastPressDigestTime();
// "Morwek 2007 - " + the makers' site address.
QString PressDigestCreditLine();

// The digest page's text (HTML, every text from feeds escaped, links and
// pictures only for http(s) addresses). onlyMarked leaves out the channels
// neither default nor marked for the digest.
QString PressDigestHtml(bool onlyMarked);
// The default digest file: RSS folder + "Prasówka " + long date + ".htm".
QString PressDigestDefaultFile();
// Writes the digest page (Windows-1250) into fileName, with the style sheet
// "www_vqx.css" beside it; false when the file could not be written.
bool WritePressDigest(const QString &fileName, bool onlyMarked);
// Asks for the file, writes the page and offers to open it.
void MakePressDigest();

// A news picture's local file: RSS folder + FileNameFromUrl(url) when that is
// a plain name (not empty, "." or "..", no separator); else empty.
QString RssPictureFileName(const QString &url);
// Fetches the item's picture into the RSS folder when it has an http(s)
// picture URL with a plain file name and no picture file yet; sets string 2
// to the file when it came. Never raises; true when the item has a picture
// file now.
bool FetchNewsPicture(TInformacjaRSS &item);

// Whether a text is an http:// or https:// address (links and pictures of the
// digest and the module are given only for those).
bool IsWebAddress(const QString &url);

// The stream classes (1330 and 1331) and the data-layer step that makes the
// list of kind 68 and reads the last update time (written back at the end).
void RegisterKanalyRss();
void StartKanalyRss();
void FreeKanalyRss();
