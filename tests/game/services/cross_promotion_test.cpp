// The cross-promotion feed, read from text and fetched from a loopback server this test starts: the reader's
// bounds (not JSON, not an object, ItemData not an array, wrong types, oversize, too many items), the weighted
// pick, the game's own entry (intervals and flags read strictly), the pictures (good, refused addresses,
// oversize, too large by header, garbage, too slow), the page's entries made once, the square, and the feed
// staying dormant unless switched on.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/content/ContentLibrary.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/ui/RuntimePictures.h"
#include "game/core/LevelHooks.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionData.h"
#include "game/services/CrossPromotionDisplay.h"
#include "game/services/CrossPromotionItem.h"
#include "game/services/CrossPromotionPage.h"
#include "support/GameFixture.h"

namespace game {
namespace {

using json = nlohmann::json;

TEST(CrossPromotionFeedTest, TheReaderRefusesWhatIsNoFeedAndBoundsWhatIs) {
    std::string error;
    for (const char* bad : {"not json", "[1, 2]", R"({"ItemData": {"ID": "x"}})", R"({"ItemData": "x"})"}) {
        EXPECT_FALSE(crosspromo::ReadFeed(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(crosspromo::ReadFeed(R"({"ItemData": [], "pad": ")" + std::string(300 * 1024, 'x') + "\"}", error))
        << "300 KB";

    // Wrong types read as absent, items that are no objects are skipped, the first 50 items are read.
    json feed = {{"URLFacebook", 5}, {"URLTwitter", "https://t.example"}, {"ItemData", json::array()}};
    feed["ItemData"].push_back({{"ID", 7}, {"Priority", "3"}, {"Buttons", "download"}, {"Title", "甲"}});
    feed["ItemData"].push_back("not an item");
    for (int i = 0; i < 60; ++i) feed["ItemData"].push_back({{"ID", std::string("g").append(std::to_string(i))}});
    const std::optional<CrossPromotionFeed> read = crosspromo::ReadFeed(feed.dump(), error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->URLFacebook, "");
    EXPECT_EQ(read->URLTwitter, "https://t.example");
    ASSERT_EQ(read->ItemData.size(), 50u);
    EXPECT_EQ(read->ItemData[0].ID, "");
    EXPECT_EQ(read->ItemData[0].Title, "甲");
    EXPECT_TRUE(read->ItemData[0].Buttons.empty());
    EXPECT_EQ(read->ItemData[49].ID, "g48");
    EXPECT_TRUE(crosspromo::ReadFeed("{}", error)) << "a feed without items is a feed";
}

TEST(CrossPromotionFeedTest, PrioritiesAreWeightsReadStrictlyAndAZeroTotalPicksNone) {
    auto items = [](std::vector<std::string> priorities) {
        std::vector<CrossPromotionItemData> out;
        for (std::string& p : priorities) {
            CrossPromotionItemData item;
            item.Priority = std::move(p);
            out.push_back(std::move(item));
        }
        return out;
    };
    auto pointers = [](const std::vector<CrossPromotionItemData>& v) {
        std::vector<const CrossPromotionItemData*> out;
        for (const CrossPromotionItemData& i : v) out.push_back(&i);
        return out;
    };
    const std::vector<CrossPromotionItemData> weighted = items({"1", "2", "3"});
    const int expected[] = {0, 0, 1, 1, 2, 2};
    for (int r = 0; r <= 5; ++r)
        EXPECT_EQ(crosspromo::PickByWeight(pointers(weighted), r), &weighted[static_cast<size_t>(expected[r])]) << r;

    const std::vector<CrossPromotionItemData> worthless = items({"0", "-3", "abc", "", "99999999999", " 4", "+2"});
    for (const CrossPromotionItemData& i : worthless) EXPECT_EQ(crosspromo::Weight(i), 0) << i.Priority;
    EXPECT_EQ(crosspromo::PickByWeight(pointers(worthless), 0), nullptr);
    EXPECT_EQ(crosspromo::PickByWeight({}, 0), nullptr);
    // Weights far beyond an int still add up.
    const std::vector<CrossPromotionItemData> big = items({"2147483647", "2147483647", "2147483647"});
    EXPECT_EQ(crosspromo::PickByWeight(pointers(big), 4294967294LL), &big[1]);
    EXPECT_TRUE(crosspromo::Flag("true"));
    EXPECT_FALSE(crosspromo::Flag("TRUE"));
}

// A PNG of the given size.
std::string Png(int w, int h) {
    quill::PixelBuffer picture(w, h);
    const std::vector<uint8_t> bytes = picture.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

class CrossPromotionFetchTest : public test::GameFixture {
protected:
    CrossPromotionFetchTest() {
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            requested.push_back(req.path);
            auto it = answers.find(req.path);
            if (it == answers.end()) {
                res.status = 404;
                return;
            }
            if (req.path == slowPath) released.wait_for(lock, std::chrono::seconds(5), [this] { return done; });
            res.set_content(it->second, "application/octet-stream");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        quill::PlatformSettings::SetOverride(CrossPromotion::kHostSetting, Base());
        quill::ContentLibrary::SetCurrent(&content);
        client = quill::HttpClient::Of(*runtime);
        quill::Runtime::BuildScope build(*runtime);
        promo = quill::GameObject::Create("CrossPromotion")->AddComponent<CrossPromotion>();
        promo->ID = "quillbrook";
        promo->m_timeOutTime = 10.0f;
    }
    ~CrossPromotionFetchTest() override {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
        quill::PlatformSettings::SetOverride(CrossPromotion::kHostSetting, std::nullopt);
        quill::RuntimePictures::Clear();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    void Serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        answers[path] = std::move(body);
    }
    void ServeFeed(const json& items) { Serve(CrossPromotion::kFeedPath, json{{"ItemData", items}}.dump()); }
    static json Own(const std::string& ad, const std::string& square, const std::string& squareOn = "true",
                    const std::string& interstitialOn = "true") {
        return {{"ID", "quillbrook"}, {"AdInterval", ad}, {"SquareInterval", square}, {"SquareEnabled", squareOn},
                {"InterstitialEnabled", interstitialOn}};
    }
    json Game(const std::string& id, const std::string& image = "") const {
        return {{"ID", id}, {"Priority", "1"}, {"Type", "game"}, {"Title", id}, {"ImagePath", image},
                {"Buttons", json::array({{{"Type", "youtube"}}, {{"Type", "unknown"}}})}, {"URLYoutube", "https://v/" + id}};
    }
    // Starts the feed and runs frames until it is done (bounded).
    void Load(double dt = 1.0 / 60.0) {
        Step(1, dt);
        promo->StartLoading();
        for (int i = 0; i < 2000 && promo->IsLoading(); ++i) {
            client->WaitForActivity(5);
            Step(1, dt);
        }
        Step(1, dt);
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(requested.begin(), requested.end(), path));
    }

    quill::ContentLibrary content{QUILL_SOURCE_CONTENT_DIR};
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    std::map<std::string, std::string> answers;
    std::vector<std::string> requested;
    std::string slowPath;
    quill::HttpClient* client = nullptr;
    CrossPromotion* promo = nullptr;
};

TEST_F(CrossPromotionFetchTest, TheOwnEntrySetsTheSwitchesAndBadIntervalsKeepTheOfflineValues) {
    struct Case {
        json items;
        int ad, square;
        bool squareOn, interstitialOn;
    };
    const Case cases[] = {
        {json::array({Own("7", "2")}), 7, 2, true, true},
        {json::array(), 5, 4, true, false},  // no own entry: the square on, offline intervals
        {json::array({Own("0", "-1")}), 5, 4, true, true},
        {json::array({Own("x", "")}), 5, 4, true, true},
        {json::array({Own("3", "3", "TRUE", "yes")}), 3, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.dump());
        CrossPromotion::ResetSettings();
        ServeFeed(c.items);
        Load();
        ASSERT_TRUE(CrossPromotion::IsInitialized());
        EXPECT_EQ(CrossPromotion::AdInterval, c.ad);
        EXPECT_EQ(CrossPromotion::SquareInterval, c.square);
        EXPECT_EQ(CrossPromotion::SquareEnabled, c.squareOn);
        EXPECT_EQ(CrossPromotion::InterstitialEnabled, c.interstitialOn);
    }
}

TEST_F(CrossPromotionFetchTest, BadFeedsLeaveEverythingOffline) {
    for (const std::string& body : {std::string("not json"), std::string("[1]"), std::string(R"({"ItemData": 3})"),
                                   R"({"ItemData": [], "pad": ")" + std::string(300 * 1024, 'x') + "\"}"}) {
        CrossPromotion::ResetSettings();
        Serve(CrossPromotion::kFeedPath, body);
        int initialized = 0;
        const quill::Connection c = CrossPromotion::OnInitialized.Subscribe([&] { ++initialized; });
        Load();
        EXPECT_FALSE(CrossPromotion::IsInitialized()) << body.substr(0, 20);
        EXPECT_FALSE(CrossPromotion::SquareEnabled);
        EXPECT_FALSE(CrossPromotion::Data);
        EXPECT_EQ(initialized, 0);
        EXPECT_EQ(CrossPromotion::AdInterval, 5);
    }
}

TEST_F(CrossPromotionFetchTest, PicturesAreTakenOnlyFromAllowedAddressesWithinTheirBounds) {
    Serve("/good.png", Png(8, 4));
    Serve("/big.png", std::string(3 * 1024 * 1024, 'x'));
    Serve("/wide.png", Png(4096, 1));
    Serve("/garbage.png", "not a png");
    ServeFeed(json::array({Own("5", "4"), Game("good", Base() + "/good.png"), Game("file", "file:///etc/passwd"),
                           Game("ftp", "ftp://127.0.0.1:" + std::to_string(port) + "/good.png"),
                           Game("big", Base() + "/big.png"), Game("wide", Base() + "/wide.png"),
                           Game("garbage", Base() + "/garbage.png"), Game("missing", Base() + "/none.png")}));
    Load();
    ASSERT_TRUE(CrossPromotion::IsInitialized());
    std::map<std::string, const CrossPromotionItemData*> byId;
    for (const CrossPromotionItemData& item : CrossPromotion::Data->ItemData) byId[item.ID] = &item;
    ASSERT_FALSE(byId["good"]->Sprite.empty());
    EXPECT_EQ(byId["good"]->SpriteWidth, 8);
    ASSERT_TRUE(quill::RuntimePictures::Find(byId["good"]->Sprite));
    for (const char* id : {"file", "ftp", "big", "wide", "garbage", "missing"}) EXPECT_TRUE(byId[id]->Sprite.empty()) << id;
    EXPECT_EQ(Requests("/good.png"), 1) << "the ftp address was never requested";
}

TEST_F(CrossPromotionFetchTest, APictureSlowerThanTheTimeOutLeavesEverythingOffline) {
    promo->m_timeOutTime = 0.5f;
    slowPath = "/slow.png";
    Serve("/slow.png", Png(2, 2));
    ServeFeed(json::array({Own("7", "2"), Game("slow", Base() + "/slow.png")}));
    Load(0.05);
    EXPECT_FALSE(CrossPromotion::IsInitialized());
    EXPECT_FALSE(CrossPromotion::Data);
    EXPECT_EQ(CrossPromotion::AdInterval, 5) << "nothing of the feed is published";
    EXPECT_FALSE(CrossPromotion::SquareEnabled);
    EXPECT_TRUE(LoggedContaining("timed out"));
}

TEST_F(CrossPromotionFetchTest, ThePageMakesItsEntriesOnceAndTheSquareShowsAGameUntilTapped) {
    Serve("/good.png", Png(8, 4));
    ServeFeed(json::array({Own("5", "1"), Game("other", Base() + "/good.png")}));
    Load();
    ASSERT_TRUE(CrossPromotion::IsInitialized());
    EXPECT_EQ(CrossPromotion::GetRandomPromoItem(true)->ID, "other") << "never this game's own entry";
    EXPECT_EQ(CrossPromotion::GetLinkData({"youtube"}, *CrossPromotion::GetRandomPromoItem(true)).second, "https://v/other");
    EXPECT_EQ(CrossPromotion::GetLinkData({"unknown"}, *CrossPromotion::GetRandomPromoItem(true)).first, "Default");

    quill::GameObject* square = nullptr;
    CrossPromotionPage* page = nullptr;
    quill::GameObject* parent = nullptr;
    {
        quill::Runtime::BuildScope build(*runtime);
        square = quill::GameObject::Create("Square");
        square->AddComponent<quill::Image>();
        square->AddComponent<quill::Button>();
        auto* display = square->AddComponent<CrossPromotionDisplay>();
        display->m_content = quill::GameObject::Create("Content", &square->GetTransform());
        display->m_image = display->m_content->AddComponent<quill::Image>();
        quill::GameObject* pageObject = quill::GameObject::Create("Page");
        page = pageObject->AddComponent<CrossPromotionPage>();
        page->m_content = quill::GameObject::Create("Content", &pageObject->GetTransform());
        parent = quill::GameObject::Create("Items", &page->m_content->GetTransform());
        page->m_itemParent = parent;
        page->m_onlineContent = parent;
        page->m_itemPrefab = quill::TemplateRef("CrossPromo_Item");
    }
    Step(2);
    EXPECT_TRUE(CrossPromoHooks::OpenSquare.Call());
    auto* display = square->GetComponent<CrossPromotionDisplay>();
    EXPECT_TRUE(display->m_opened);
    EXPECT_TRUE(display->m_content->ActiveSelf());
    EXPECT_TRUE(Logged("Showing Cross Promotion Display for item other"));
    EXPECT_EQ(display->m_image->GetSprite()->name, CrossPromotion::Data->ItemData[1].Sprite);
    EXPECT_TRUE(square->GetComponent<quill::Button>()->Click());
    EXPECT_FALSE(display->m_opened);
    EXPECT_FALSE(display->m_content->ActiveSelf());

    page->Open();
    page->Open();
    EXPECT_EQ(parent->GetTransform().ChildCount(), 1u) << "the entries are made once";
}

TEST_F(CrossPromotionFetchTest, TheFeedStaysDormantUnlessSwitchedOn) {
    ServeFeed(json::array({Own("7", "2")}));
    scenes.Add("MainMenu", [] { quill::GameObject::Create("Menu"); });
    ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
    Step(5);
    EXPECT_FALSE(promo->IsLoading());
    EXPECT_EQ(Requests(CrossPromotion::kFeedPath), 0);
    EXPECT_EQ(CrossPromotion::SquareInterval, 4);
}

}  // namespace
}  // namespace game
