// Opening the store a --db URL names, and keeping the URL's password out of every message.
#include <gtest/gtest.h>

#include <stdexcept>

#include "gateway/store_url.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

TEST(StoreUrlTest, PasswordIsNeverShown) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"postgresql://pagewren:s3cr@t@db.example.com:5432/sms",
       "postgresql://pagewren:***@db.example.com:5432/sms"},
      {"postgres://pw:x@db/sms?sslmode=require", "postgres://pw:***@db/sms?sslmode=require"},
      {"postgresql://pw@db/sms?sslmode=require&password=hunter2&connect_timeout=5",
       "postgresql://pw@db/sms?sslmode=require&password=***&connect_timeout=5"},
      {"postgresql:///sms?password=hunter2", "postgresql:///sms?password=***"},
      {"postgresql://db.example.com/sms", "postgresql://db.example.com/sms"},
      {"sqlite:/var/lib/pagewren/gateway.db", "sqlite:/var/lib/pagewren/gateway.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactUrl(c.url), c.shown) << c.url;
}

std::string OpenError(const std::string& url) {
  try {
    OpenStoreUrl(url);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(StoreUrlTest, OpensSqliteAndRefusesOtherUrlsWithoutShowingThePassword) {
  gateway_test::TempFolder folder;
  EXPECT_NE(OpenStoreUrl("sqlite:" + folder.File("q.db")), nullptr);
  const std::string unknown = OpenError("mysql://root:hunter2@db/sms");
  EXPECT_NE(unknown.find("unsupported database URL"), std::string::npos) << unknown;
  // A server nobody listens on: the connection fails, and the reason keeps the secret.
  const std::string unreachable =
      OpenError("postgresql://pw:hunter2@/sms?host=" + folder.File("nothing-here"));
  EXPECT_FALSE(unreachable.empty());
#ifndef PW_HAVE_POSTGRES
  EXPECT_NE(unreachable.find("no PostgreSQL support"), std::string::npos) << unreachable;
#endif
  for (const std::string& error : {unknown, unreachable})
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

}  // namespace
}  // namespace gateway
