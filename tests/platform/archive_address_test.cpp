// The archive's address: a file, a PostgreSQL connection URI as libpq reads it, or refused.
#include <gtest/gtest.h>

#include "platform/archive_address.h"

namespace hvr::platform {
namespace {

TEST(ArchiveAddress, ConnectionUrisAreReadAsPostgresReadsThem) {
    struct Case {
        std::string text, user, password, host, port, database, options, shown;
    };
    const Case cases[] = {
        {"postgresql://hvr@server:5432/tests", "hvr", "", "server", "5432", "tests", "",
         "postgresql://hvr@server:5432/tests"},
        {"postgres://hvr:s%40cret@server/tests", "hvr", "s@cret", "server", "", "tests", "",
         "postgresql://hvr:****@server/tests"},
        {"postgresql://hvr@%2Frun%2Fpostgresql:5499/postgres", "hvr", "", "/run/postgresql", "5499",
         "postgres", "", "postgresql://hvr@/run/postgresql:5499/postgres"},
        {"postgresql://hvr@/hvr?host=/path&port=5433", "hvr", "", "/path", "5433", "hvr", "",
         "postgresql://hvr@/path:5433/hvr"},
        {"postgresql://hvr@[::1]:5432/t?sslmode=require&sslrootcert=/etc/ca%20it.crt&connect_timeout=3"
         "&application_name=hvr",
         "hvr", "", "::1", "5432", "t",
         "sslmode='require';sslrootcert='/etc/ca it.crt';connect_timeout='3';application_name='hvr'",
         "postgresql://hvr@::1:5432/t"},
        {"postgresql://a,b:5433/t?ssl=true", "", "", "a,b", ",5433", "t", "sslmode='require'",
         "postgresql://a,b:,5433/t"},
        {"postgresql://u@h/d?password=x'y", "u", "x'y", "h", "", "d", "", "postgresql://u:****@h/d"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto a = parseArchiveAddress(c.text, &why);
        ASSERT_TRUE(a) << c.text << ": " << why;
        EXPECT_EQ(a->kind, ArchiveAddress::Kind::Postgres);
        EXPECT_EQ(a->user, c.user) << c.text;
        EXPECT_EQ(a->password, c.password) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_EQ(a->database, c.database) << c.text;
        EXPECT_EQ(connectOptions(a->parameters), c.options) << c.text;
        EXPECT_EQ(a->shown, c.shown) << c.text;
    }
    EXPECT_EQ(connectOptions({{"application_name", "it's \\ hvr"}}), R"(application_name='it\'s \\ hvr')");
}

TEST(ArchiveAddress, APathIsAFileAndAnythingElseWithASchemeIsRefusedWithoutItsPassword) {
    std::string why;
    for (const std::string path :
         {"", "/home/w/archive.sqlite", "archive.sqlite", "C:\\hvr\\a.sqlite", "postgresq:/x"}) {
        const auto a = parseArchiveAddress(path, &why);
        ASSERT_TRUE(a) << path;
        EXPECT_EQ(a->kind, ArchiveAddress::Kind::Sqlite);
        EXPECT_EQ(a->path, path);
    }
    for (const std::string wrong :
         {"postgresq://hvr:pw@server/tests", "mysql://x", "POSTGRESQL://hvr@server/tests", "sqlite:///tmp/a",
          "postgresql://hvr@server/tests?bogus=1", "postgresql://hvr@server:54x/tests",
          "postgresql://hvr@server/t%zz", "postgresql://hvr:pw@[::1/t", "file:/x/u.sqlite?mode=ro",
          "file:a.sqlite"}) {
        why.clear();
        EXPECT_FALSE(parseArchiveAddress(wrong, &why)) << wrong;
        EXPECT_NE(why.find("无法识别的数据库地址"), std::string::npos) << why;
        EXPECT_EQ(why.find("pw"), std::string::npos) << "the password never shown: " << why;
    }
}

} // namespace
} // namespace hvr::platform
