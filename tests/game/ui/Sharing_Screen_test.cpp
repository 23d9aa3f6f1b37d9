// The share overlay over the care screen: save, share through the host, back.
#include "tests/engine/support/WriteFaultGuard.hpp"
#include "tests/game/care/CareFixture.hpp"

#include "game/snapshot/Picture_Folder.hpp"
#include "game/ui/Sharing_Screen.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;
using engine::Vec2;

namespace
{

// Sets an environment variable for the length of a scope and then puts the old state back. The
// name is kept as a pointer, so it must outlive the object; a string literal does.
class ScopedEnv
{
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // Copied before setenv, which may invalidate the pointer getenv returned. m_had tells a
        // variable that was set but empty from one that was not set, so the destructor knows
        // whether to restore or remove it.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// A file that cannot be opened gives an empty string, so callers comparing contents must first
// rule that out.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The picture of every node below `node`.
void collectPictures(const engine::Node* node, std::vector<std::string>& out)
{
    // Parents come before their children; the starting node's own picture is not included.
    for (const auto& child : node->getChildren()) {
        out.push_back(child->textureFileName());
        collectPictures(child.get(), out);
    }
}

// `share` points at a child of the care screen and owns nothing. Once Back has closed the overlay
// it must not be used until it is looked up again.
class SharingScreen : public CareFixture
{
  protected:
    Sharing_Screen* share = nullptr;

    // Opens the care screen, unfolds the top bar, gives it 1.5 s and presses share. The overlay is
    // then found among the care screen's children by type. It returns void because ASSERT_NE needs
    // that, and a failure there leaves only this helper, not the calling test.
    void openShare()
    {
        open(1);
        game.tap(care->Top_Toggle_Item);
        game.wait(1.5);
        game.tap(care->Share_Item);
        for (const auto& child : care->getChildren())
            if (auto* s = dynamic_cast<Sharing_Screen*>(child.get())) share = s;
        ASSERT_NE(share, nullptr);
    }
    // Looks the overlay up afresh, so null means it is closed.
    Sharing_Screen* overlay() const
    {
        for (const auto& child : care->getChildren())
            if (auto* s = dynamic_cast<Sharing_Screen*>(child.get())) return s;
        return nullptr;
    }
    // Each button sits alone in a menu placed at its design point.
    static Vec2 at(const engine::MenuItem* item) { return item->getParent()->getPosition(); }
    std::string snapshot() const { return game.dataDir() + "/Image_Save.png"; }
    // A missing folder counts as empty, so a test can ask about one that no save has created.
    static std::vector<fs::path> files(const fs::path& dir)
    {
        std::vector<fs::path> out;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                out.push_back(e.path());
        return out;
    }
};

TEST_F(SharingScreen, ButtonsSitAtTheirPointsOverAFullWindowBackdrop)
{
    openShare();
    EXPECT_EQ(share->Background_Item->getTag(), 1000);
    EXPECT_EQ(at(share->Background_Item), Vec2(512, 384));
    // Positions are read from each button's menu, not from the button, since the menu is what gets
    // placed.
    const struct {
        engine::MenuItemImage* item;
        int tag;
        Vec2 where;
    } buttons[] = {{share->Facebook_Item, 1006, {114, 140}},
                   {share->Twitter_Item, 1002, {382, 158}},
                   {share->Mail_Item, 1003, {668, 152}},
                   {share->Save_Item, 1004, {923, 140}},
                   {share->Back_Item, 1005, {284, 578}}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.item->getTag(), b.tag);
        EXPECT_EQ(at(b.item), b.where);
        EXPECT_EQ(b.item->getParent()->getZOrder(), 5);
    }
}

TEST_F(SharingScreen, TheFrameShowsTheSnapshotBeingShared)
{
    openShare();
    ASSERT_NE(share->Snapshot_Photo, nullptr);
    const engine::Texture* photo = share->Snapshot_Photo->getTexture();
    ASSERT_NE(photo, nullptr);
    // The snapshot covers the harness's default surface of 1024 x 768.
    EXPECT_EQ(photo->pixelsWide(), 1024);
    EXPECT_EQ(photo->pixelsHigh(), 768);
    // Inside the backdrop's photo frame, above the backdrop.
    const engine::Rect box = share->Snapshot_Photo->getBoundingBox();
    // The frame is 470 x 290 points, so the photo has to be scaled down: 290 / 768 allows about
    // 0.377 at most.
    EXPECT_GE(box.minX(), 360);
    EXPECT_LE(box.maxX(), 830);
    EXPECT_GE(box.minY(), 330);
    EXPECT_LE(box.maxY(), 620);
    // Z order counts among siblings, so the photo is compared with the menu holding the backdrop
    // and not with the backdrop item.
    EXPECT_GT(share->Snapshot_Photo->getZOrder(), share->Background_Item->getParent()->getZOrder());
    // Read from the file, so a later share can never show a cached older one.
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("Image_Save.png"), nullptr);
}

// A headless run (the harness is one) saves into its output folder.
TEST_F(SharingScreen, SaveCopiesTheSnapshotIntoThePicturesFolderAndShowsIt)
{
    const fs::path pictures = fs::path(game.outDir()) / "pictures";
    openShare();
    const size_t mark = game.audioMark();
    game.tap(at(share->Save_Item));
    EXPECT_EQ(clicks(mark), 1);

    const auto saved = files(pictures);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(std::regex_match(saved[0].filename().string(),
                                 std::regex(R"(Garage \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png)")));
    EXPECT_EQ(share->Saved_Path, saved[0].string());
    // Equal sizes stand in for a full comparison of the copy with the snapshot.
    EXPECT_EQ(fs::file_size(saved[0]), fs::file_size(snapshot()));
    ASSERT_NE(share->Saved_Thumb, nullptr) << "the child sees the picture go";
    // The thumbnail is temporary: within 3 s it is gone and its pointer is back to null.
    game.wait(3.0);
    EXPECT_EQ(share->Saved_Thumb, nullptr);

    // The file name is only as fine as one second, so finding two files shows that the second
    // press did not overwrite the first.
    game.tap(at(share->Save_Item));
    EXPECT_EQ(files(pictures).size(), 2u) << "a second save keeps the first";
}

// Scripted, toured and monkey runs press save too: none of them may fill the
// user's own pictures folder, wherever the desktop says it is.
TEST_F(SharingScreen, AHeadlessSaveLandsUnderTheOutputFolderNotInTheUsersPictures)
{
    // A made-up home inside the temporary data folder, so even a save that went astray would not
    // touch the real one. Its config file names "Bilder" as the pictures folder.
    const fs::path home = fs::path(game.dataDir()) / "home";
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    ScopedEnv homeEnv("HOME", home.string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", (home / ".config").string());
    // First an empty XDG_PICTURES_DIR, then one that names "Shots". Each pass saves once, hence
    // two files in the end.
    for (const std::string& xdgPictures : {std::string(), (home / "Shots").string()}) {
        SCOPED_TRACE(xdgPictures);
        ScopedEnv picturesEnv("XDG_PICTURES_DIR", xdgPictures);
        openShare();
        game.tap(at(share->Save_Item));
        game.tap(at(share->Back_Item));
    }
    const auto saved = files(fs::path(game.outDir()) / "pictures");
    EXPECT_EQ(saved.size(), 2u);
    // The three places a desktop lookup could lead to: the usual default, the config file's folder
    // and the variable's folder. None may have been created.
    for (const char* folder : {"Pictures", "Bilder", "Shots"})
        EXPECT_FALSE(fs::exists(home / folder)) << folder;
}

TEST_F(SharingScreen, ASaveThatCannotBeWrittenShakesTheButtonAndKeepsNothing)
{
    // The output folder must exist first, or the blocking file could not be written. With a plain
    // file called "pictures" in the way, the folder of that name cannot be made.
    fs::create_directories(game.outDir());
    std::ofstream(fs::path(game.outDir()) / "pictures") << "x"; // a file where the folder should be
    openShare();
    game.tap(at(share->Save_Item));
    EXPECT_TRUE(share->Saved_Path.empty());
    EXPECT_EQ(share->Saved_Thumb, nullptr);
    // The shake is seen as an action running on the button, so it is checked right after the tap,
    // before it can finish.
    EXPECT_GT(share->Save_Item->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(game.log().contains("not"));
}

// With the writable folder full or taking no files, the press's snapshot is not
// written and "Image_Save.png" is still the last car's: the overlay must show
// "not saved", and neither save nor share may pass the old picture off as new.
TEST_F(SharingScreen, AfterASnapshotThatWasNotWrittenNoOlderPictureIsShownSavedOrShared)
{
    const fs::path pictures = fs::path(game.outDir()) / "pictures";
    // One good round first: it leaves a real older snapshot on disk, the one that must not
    // reappear in the failing rounds.
    openShare();
    ASSERT_NE(share->Snapshot_Photo, nullptr);
    game.tap(at(share->Back_Item));
    const std::string old = bytesOf(snapshot());
    // Guards the comparison below: two unreadable files would both read as empty and look equal.
    ASSERT_FALSE(old.empty());
    const auto filesBefore = files(game.dataDir());

    struct Case {
        const char* what;
        engine::WriteFault fault;
        const char* reason;
    };
    // The two faults hit different steps. The first lets 49152 bytes through and then fails the
    // write, so a partly written file has to be cleaned up; the second refuses to create the file
    // at all. `reason` is the system's text for the error number, expected in the log.
    const Case cases[] = {
        {"full disk",
         {.folder = game.dataDir(), .writeErrno = ENOSPC, .failAfterBytes = 49152},
         "No space left on device"},
        {"folder takes no files", {.folder = game.dataDir(), .createErrno = EROFS}, "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied in each pass, so the count of 1 below covers this pass alone.
        game.log().clear();
        // Lives to the end of the loop body, so the save and share presses below happen under the
        // fault as well.
        testsupport::WriteFaultGuard fault(c.fault);
        game.tap(care->Share_Item);
        // The earlier pointer belonged to an overlay that has been closed.
        share = overlay();
        ASSERT_NE(share, nullptr);

        EXPECT_EQ(bytesOf(snapshot()), old) << "the old snapshot is whole";
        EXPECT_EQ(files(game.dataDir()), filesBefore) << "no temporary left behind";
        EXPECT_EQ(game.log().count(engine::LogLevel::Error, c.reason), 1);
        EXPECT_FALSE(game.log().contains("snapshot saved"));

        EXPECT_FALSE(share->Snapshot_Written);
        EXPECT_EQ(share->Snapshot_Photo, nullptr);
        ASSERT_NE(share->Not_Saved_Photo, nullptr);
        EXPECT_EQ(share->Not_Saved_Photo->textureFileName(), "Share_NOT_SAVED.png");
        EXPECT_EQ(share->Not_Saved_Photo->getTexture()->pixelsWide(), 440) << "drawn, not the placeholder";
        const engine::Rect box = share->Not_Saved_Photo->getBoundingBox();
        EXPECT_GE(box.minX(), 360);
        EXPECT_LE(box.maxX(), 830);
        EXPECT_GT(share->Not_Saved_Photo->getZOrder(), share->Background_Item->getParent()->getZOrder());
        std::vector<std::string> shown;
        // Walks the whole overlay, so an old picture would be found on any node, not just in the
        // photo frame.
        collectPictures(share, shown);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Image_Save.png"), 0) << "no older picture";

        game.tap(at(share->Save_Item));
        // The fault covers only the data folder, while pictures go to the output folder. An empty
        // folder here therefore means the overlay itself declined to copy, not that the disk
        // refused.
        EXPECT_TRUE(files(pictures).empty()) << "save copies nothing";
        EXPECT_TRUE(share->Saved_Path.empty());
        EXPECT_EQ(share->Saved_Thumb, nullptr);
        EXPECT_GT(share->Save_Item->getNumberOfRunningActions(), 0) << "the button shakes";
        EXPECT_TRUE(game.log().contains("nothing saved"));
        for (auto* item : {share->Facebook_Item, share->Twitter_Item, share->Mail_Item})
            game.tap(at(item));
        EXPECT_TRUE(game.host().shares().empty()) << "nor is the old picture shared";

        // Closed again so that the next pass can reach the share button; ASSERT stops the test if
        // it is still open.
        game.tap(at(share->Back_Item));
        ASSERT_EQ(overlay(), nullptr);
    }
}

TEST_F(SharingScreen, TheSocialButtonsAskTheHostToShareTheSnapshot)
{
    openShare();
    for (auto* item : {share->Facebook_Item, share->Twitter_Item, share->Mail_Item})
        game.tap(at(item));
    const auto& shares = game.host().shares();
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].channel, "facebook");
    EXPECT_EQ(shares[1].channel, "twitter");
    EXPECT_EQ(shares[2].channel, "mail");
    // Compared as paths, part by part, so a doubled slash would not count as a difference.
    for (const auto& s : shares)
        EXPECT_EQ(fs::path(s.path), fs::path(snapshot()));
}

TEST_F(SharingScreen, WithoutAHostThatSharesTheSocialButtonsAreDimmedAndInert)
{
    // Switched off before the overlay opens, so the buttons are built with sharing already
    // unavailable.
    game.host().setCanSharePicture(false);
    openShare();
    for (auto* item : {share->Facebook_Item, share->Twitter_Item, share->Mail_Item}) {
        EXPECT_FALSE(item->isEnabled());
        // Dimming shows as a colour other than full white. The save button below is the contrast:
        // enabled and fully opaque.
        EXPECT_NE(item->getColor(), (engine::Color3B{255, 255, 255}));
        // A fresh mark for each button, so silence is checked for every tap separately.
        const size_t mark = game.audioMark();
        game.tap(at(item));
        EXPECT_EQ(clicks(mark), 0);
    }
    EXPECT_TRUE(game.host().shares().empty());
    EXPECT_TRUE(share->Save_Item->isEnabled());
    EXPECT_EQ(share->Save_Item->getOpacity(), 255);
    EXPECT_EQ(share->getParent(), care) << "still open";
}

TEST_F(SharingScreen, OpeningStopsTheDragSoundsAndBackClosesIt)
{
    open(1);
    game.tap(care->Top_Toggle_Item);
    game.wait(1.5);
    // Taken after the top bar has unfolded, so only calls made from the share press on are
    // examined.
    const size_t mark = game.audioMark();
    game.tap(care->Share_Item);
    // Stopping all effects would also cut off the click just started, so the looping sounds have
    // to end some other way.
    EXPECT_TRUE(game.audioSince(mark, "stopAllEffects").empty()) << "the share click is not cut";
    EXPECT_TRUE(game.audio().loopingEffects().empty());
    for (const auto& child : care->getChildren())
        if (auto* s = dynamic_cast<Sharing_Screen*>(child.get())) share = s;
    ASSERT_NE(share, nullptr);
    game.tap(at(share->Back_Item));
    // Searches the children instead of reading `share`, which may point at a destroyed overlay by
    // now.
    for (const auto& child : care->getChildren())
        EXPECT_EQ(dynamic_cast<Sharing_Screen*>(child.get()), nullptr);
    EXPECT_EQ(game.screenName(), "Car_CareView");
}

} // namespace
