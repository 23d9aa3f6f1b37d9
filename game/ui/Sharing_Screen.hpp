#pragma once
// The share overlay the top menu's share button lays over its screen, after it
// tried to write the snapshot "Image_Save.png". A full-window backdrop and five
// buttons:
//
//   tag   button     what it does
//   1006  Facebook   asks the host to share the snapshot   } dimmed and inert when
//   1002  Twitter    (channel "facebook" / "twitter" /      } the host cannot share
//   1003  mail        "mail")                               } (the desktop)
//   1004  save       copies the snapshot into the pictures folder and shows it
//                    flying into the button with a sparkle
//   1005  back       closes the overlay; the screen below goes on as it was
//
// When the snapshot of this press could not be written (a full disk, a folder
// that takes no files), the file on disk is an older car's: the photo frame
// shows the "not saved" picture instead, and save and the social buttons shake
// and pass nothing on.
//
// The backdrop (tag 1000) and the overlay itself swallow every touch the
// buttons do not take, so the screen underneath gets no touches while the
// overlay is up.
#include "engine/scene/Layer.hpp"

#include <string>

namespace engine
{
class MenuItem;
class MenuItemImage;
class Sprite;
} // namespace engine

class Sharing_Screen : public engine::Layer
{
  public:
    static constexpr int Background_Tag = 1000;
    static constexpr int Twitter_Tag = 1002;
    static constexpr int Mail_Tag = 1003;
    static constexpr int Save_Tag = 1004;
    static constexpr int Back_Tag = 1005;
    static constexpr int Facebook_Tag = 1006;

    // `snapshotWritten`: whether the snapshot of this press reached the disk.
    static engine::RefPtr<Sharing_Screen> create(bool snapshotWritten);
    bool init() override;
    const char* typeName() const override { return "Sharing_Screen"; }

    // Claims every touch that reaches it (see above); stores its location.
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    // Also drops every texture that nothing shows any more.
    void touchEnded(engine::Touch* touch) override;

    // The one callback of all six items, by tag.
    void Share_Button_Touch(engine::MenuItem* item);
    // Removes the overlay from its screen.
    void Close();
    // Copies the snapshot to the pictures folder; the new file's path, or ""
    // when it could not be copied or this press's snapshot was not written.
    std::string Save_To_Pictures();

    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Touch_Location;
    engine::MenuItemImage* Background_Item = nullptr;
    engine::MenuItemImage* Facebook_Item = nullptr;
    engine::MenuItemImage* Twitter_Item = nullptr;
    engine::MenuItemImage* Mail_Item = nullptr;
    engine::MenuItemImage* Save_Item = nullptr;
    engine::MenuItemImage* Back_Item = nullptr;
    // The last picture written to the pictures folder ("" none yet).
    std::string Saved_Path;
    // The snapshot thumbnail of the saved-feedback animation (null before a save).
    engine::Sprite* Saved_Thumb = nullptr;
    // Whether this press's snapshot was written and reads back: only then is
    // "Image_Save.png" shown, saved or shared.
    bool Snapshot_Written = false;
    // The snapshot shown in the photo frame (null when there is none to show)...
    engine::Sprite* Snapshot_Photo = nullptr;
    // ...or, in its place, the "not saved" picture.
    engine::Sprite* Not_Saved_Photo = nullptr;

  protected:
    Sharing_Screen() = default;

  private:
    void Show_Saved(const std::string& path);
    void Show_Snapshot_In_Frame();
    void Show_Not_Saved_In_Frame();
    // The shake and the log line of a press that has no snapshot to pass on.
    void Refuse_Without_Snapshot(engine::MenuItem* item, const char* what);
};
