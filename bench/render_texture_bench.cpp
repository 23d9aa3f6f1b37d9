// The hand-off render: a 2048 x 768 render texture with a scene drawn into it,
// read back (straight alpha) and saved as PNG with alpha. Reported separately:
// draw + read-back, and the PNG write.
#include "BenchSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"

#include <filesystem>

using namespace engine;

namespace
{

RefPtr<Node> carScene(std::vector<RefPtr<Texture>>& keep)
{
    auto root = Node::create();
    keep.push_back(Texture::createFromImage(*bench::makePicture(2048, 768, 3), "body"));
    auto body = Sprite::createWithTexture(keep.back());
    body->setAnchorPoint({0, 0});
    root->addChild(body);
    for (uint32_t i = 0; i < 40; ++i) {
        keep.push_back(Texture::createFromImage(*bench::makePicture(128, 128, i), "part"));
        auto part = Sprite::createWithTexture(keep.back());
        part->setPosition(float(60 + (i * 97) % 1900), float(80 + (i * 61) % 600));
        part->setRotation(float(i * 9));
        part->setOpacity(200);
        root->addChild(part);
    }
    return root;
}

void BM_RenderAndReadBack(benchmark::State& state)
{
    bench::renderer();
    std::vector<RefPtr<Texture>> keep;
    auto scene = carScene(keep);
    auto rt = RenderTexture::create(2048, 768);
    for (auto _ : state) {
        rt->beginWithClear({0, 0, 0, 0});
        rt->visit(scene);
        rt->end();
        auto img = rt->readImage();
        benchmark::DoNotOptimize(img->data());
    }
    bench::machineCounters(state);
}

void BM_SavePng(benchmark::State& state)
{
    bench::renderer();
    std::vector<RefPtr<Texture>> keep;
    auto scene = carScene(keep);
    auto rt = RenderTexture::create(2048, 768);
    rt->visit(scene);
    const auto dir = std::filesystem::temp_directory_path() / "garage-bench-rt";
    FileUtils::instance().setWritablePath(dir.string());
    const bool withAlpha = state.range(0) != 0;
    for (auto _ : state) {
        if (!rt->saveToFile("My_Car.png", withAlpha)) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(std::filesystem::file_size(dir / "My_Car.png"));
    std::filesystem::remove_all(dir);
    bench::machineCounters(state);
}

BENCHMARK(BM_RenderAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arg: 1 = with alpha (the hand-off picture), 0 = RGB (the share snapshot).
BENCHMARK(BM_SavePng)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
