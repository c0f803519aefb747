#include "common/versionlist.h"

#include <gtest/gtest.h>

namespace {

QByteArray software(const char* lines)
{
    return QByteArray("[Other]\r\nBVT=9.9.9;x;\r\n[Software]\r\n") + lines;
}

} // namespace

TEST(VersionListTest, OnlyTheTwoEntriesOfTheSoftwareSectionCount)
{
    struct Case {
        QByteArray text;
        QString program;
        QString viewer;
    };
    const Case cases[] = {
        {software("BVT=1.05.0004;page;\r\nLumaplot=4.0.0;\r\n"), "1.05.0004;page;", "4.0.0;"},
        {software("bvt=2.0.0\nLUMAPLOT=1.0.0\n"), "", ""},                    // keys compare with case
        {"BVT=1.05.0004;p;\n[Software]\n", "", ""},                           // before the section
        {software("BVT=1.0.0\n[Software2]\nBVT=2.0.0\n"), "1.0.0", ""},       // another section after it
        {software("BVT=1.0.0\nBVT=1.0.1;a=b;\n"), "1.0.1;a=b;", ""},          // the later line wins, '=' in a value
        {software("BVT 1.0.0\n=1.0\nLumaplot=\n"), "", ""},                   // no '=', empty key, empty value
        {software("BVT=1.0.0\rLumaplot=2\r"), "1.0.0", "2"},                  // a CR ends a line too
        {"[Software] \nBVT=1.0.0\n", "", ""},                                 // the section line must be exact
        {software("BVT=") + QByteArray(700, 'x'), QString(638, u'x'), ""},    // a value keeps 638 characters
        {software("\xe9\xff=1\nBVT=\xe9;\n"), QStringLiteral("\u00e9;"), ""}, // bytes taken one by one
    };
    for (const Case& c : cases) {
        const OnlineVersions versions = VersionList::parse(c.text);
        EXPECT_EQ(versions.program, c.program) << c.text.left(80).toStdString();
        EXPECT_EQ(versions.viewer, c.viewer) << c.text.left(80).toStdString();
    }
}

TEST(VersionListTest, ALineLongerThanTheReaderHoldsGoesOnAsTheNextLine)
{
    // The 1022 bytes of the first piece hold no '='; the rest is an entry of its own.
    const QByteArray text = software("") + QByteArray(VersionList::maxLineBytes, 'k') + "BVT=3.0.0\n";
    EXPECT_EQ(VersionList::parse(text).program, "3.0.0");
    const QByteArray longKey = software("") + QByteArray(70, 'k') + "=1\n";
    EXPECT_TRUE(VersionList::parse(longKey).program.isEmpty()); // cut to 62 characters: still no match
}

TEST(VersionListTest, VersionNumbersAndDownloadPages)
{
    struct Case {
        const char* version;
        qint64 number;
        const char* address;
    };
    const Case cases[] = {
        {"1.05.0003", 66819, ""},           {"1.05.0004;page;", 66820, "page"},
        {"1.6", 65536 + 1536, ""},          {"2.0.0", 131072, ""},
        {"1.05.0004;;x", 66820, ""},        {"1.05.0004;https://example.org/d?a=1", 66820, "https://example.org/d?a=1"},
        {"x.2.3abc;a;b", 2 * 256 + 3, "a"}, {"", 0, ""},
        {"1.2.3.4", 65536 + 512 + 3, ""},   {"1.05.0000000003", 66819, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionList::versionNumber(QString::fromLatin1(c.version)), c.number) << c.version;
        EXPECT_EQ(VersionList::downloadAddress(QString::fromLatin1(c.version)), QString::fromLatin1(c.address))
            << c.version;
    }
    EXPECT_EQ(VersionList::downloadAddress(";" + QString(300, u'a')).size(), VersionList::maxAddressLength);
    // A hostile run of digits stays a large positive version instead of overflowing.
    EXPECT_GT(VersionList::versionNumber(QString(5000, u'9') + ".0.0"), VersionList::versionNumber("65535.0.0"));
}

TEST(VersionListTest, OnlyWebPagesAreOpened)
{
    for (const char* address : {"http://example.org/", "HTTPS://example.org/dl?x=1"})
        EXPECT_TRUE(VersionList::isWebAddress(QString::fromLatin1(address))) << address;
    for (const char* address :
         {"", "page", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "https://", "/tmp/x"})
        EXPECT_FALSE(VersionList::isWebAddress(QString::fromLatin1(address))) << address;
}
