#pragma once
// The shape every screen follows.
//
//   class My_Screen : public engine::Layer {
//   public:
//       static engine::RefPtr<engine::Scene> scene() { return Screen_Scene<My_Screen>(); }
//       static engine::RefPtr<My_Screen> create() { return Create_Screen_Layer<My_Screen>(); }
//       bool init() override {
//           if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
//           ...build every sprite...
//       }
//   };
//
// A scene holds exactly one screen layer. If the layer's initialisation fails,
// the layer is dropped and the scene stays empty; nothing else is reported.
// A screen leaves only by asking the director to replace the running scene with
// a fresh scene of the next screen; the engine then releases the old one.
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"

// Allocates and initialises a screen layer; null when init() fails.
template <class L> engine::RefPtr<L> Create_Screen_Layer()
{
    engine::RefPtr<L> layer(new L());
    if (!layer->init()) return nullptr;
    return layer;
}

// An empty scene with the screen layer as its only child (none on failure).
template <class L> engine::RefPtr<engine::Scene> Screen_Scene()
{
    auto scene = engine::Scene::create();
    if (auto layer = L::create()) scene->addChild(layer.get());
    return scene;
}

// The common first part of every screen's init(): the engine layer's own
// initialisation, touches on (all-at-once), the back key on, the window size
// from the director and the two scale factors (width / 1024, height / 768).
bool Init_Screen_Layer(engine::Layer& layer, engine::Size& winSize, float& scaleX, float& scaleY);
