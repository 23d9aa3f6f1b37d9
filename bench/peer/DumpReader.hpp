#pragma once
// Reads the draw list of a scene dump (`dump NAME` of the headless driver:
// "draw_size", "draw_textures", "draw") into plain data that any renderer can
// replay: ours in peer_bench, SFML's in sfml_peer. No engine, no SDL, no SFML.
//
// Positions are output pixels (origin top left, y down; a render target's
// own pixels between its begin and end), texture coordinates 0..1 from the
// picture's top row, colours as the renderer blended them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace peer
{

struct DumpTexture {
    std::string name;
    std::string kind; // "file", "image" (a PNG beside the dump) or "target" (filled by the list)
    std::string path; // the picture to load; empty for targets
    int width = 0, height = 0;
    bool smooth = true;
    bool premultiplied = false;
};

struct DumpVertex {
    float x = 0, y = 0, u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class DumpBlend { Alpha, Premultiplied, Additive, None };

struct DumpOp {
    enum class Kind { Clear, BeginTarget, EndTarget, Draw };
    Kind kind = Kind::Draw;
    int texture = -1; // Draw: -1 flat colour; BeginTarget: the target
    DumpBlend blend = DumpBlend::Alpha;
    std::vector<DumpVertex> vertices; // Draw: a quad's four corners, or a mesh
    std::vector<int> indices;         // Draw: triangles into `vertices`
    uint8_t clear[4] = {0, 0, 0, 255};
    // BeginTarget: drawing keeps inside this box of the target (x, y from
    // the top left, width, height) when `keepsInside`; a clear clears all.
    bool keepsInside = false;
    int inside[4] = {0, 0, 0, 0};
};

struct Dump {
    std::string screen;
    int width = 0, height = 0;
    std::vector<DumpTexture> textures;
    std::vector<DumpOp> ops;
    int quads = 0;
};

// False (and `error`) when the file cannot be read or has no draw list.
// Pictures named by file are looked for where the dump says, else in
// `assetDir` by name; "image" pictures beside the dump.
inline bool readDump(const std::string& path, const std::string& assetDir, Dump& out, std::string& error)
{
    using nlohmann::json;
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("draw") || !j.contains("draw_textures") || !j.contains("draw_size")) {
        error = path + " is no dump with a draw list";
        return false;
    }
    try {
        out = Dump{};
        out.screen = j.value("screen", "");
        out.width = j["draw_size"][0].get<int>();
        out.height = j["draw_size"][1].get<int>();
        const std::filesystem::path dumpDir = std::filesystem::path(path).parent_path();
        for (const json& t : j["draw_textures"]) {
            DumpTexture tex;
            tex.name = t["name"].get<std::string>();
            tex.kind = t["kind"].get<std::string>();
            tex.width = t["size"][0].get<int>();
            tex.height = t["size"][1].get<int>();
            tex.smooth = t.value("smooth", true);
            tex.premultiplied = t.value("premultiplied", false);
            const std::string file = t["file"].is_string() ? t["file"].get<std::string>() : "";
            if (tex.kind == "image")
                tex.path = (dumpDir / file).string();
            else if (tex.kind == "file")
                tex.path = std::filesystem::exists(file) ? file : assetDir + "/" + tex.name;
            out.textures.push_back(std::move(tex));
        }
        auto color = [](const json& c, DumpVertex& v) {
            v.r = c[0].get<uint8_t>();
            v.g = c[1].get<uint8_t>();
            v.b = c[2].get<uint8_t>();
            v.a = c[3].get<uint8_t>();
        };
        auto blendOf = [](const std::string& b) {
            return b == "premultiplied" ? DumpBlend::Premultiplied
                   : b == "add"         ? DumpBlend::Additive
                   : b == "none"        ? DumpBlend::None
                                        : DumpBlend::Alpha;
        };
        for (const json& item : j["draw"]) {
            DumpOp op;
            if (item.contains("clear")) {
                op.kind = DumpOp::Kind::Clear;
                for (int k = 0; k < 4; ++k)
                    op.clear[k] = item["clear"][k].get<uint8_t>();
            } else if (item.contains("begin_target")) {
                op.kind = DumpOp::Kind::BeginTarget;
                op.texture = item["begin_target"].get<int>();
                if (item.contains("inside")) {
                    op.keepsInside = true;
                    for (int k = 0; k < 4; ++k)
                        op.inside[k] = item["inside"][k].get<int>();
                }
            } else if (item.contains("end_target")) {
                op.kind = DumpOp::Kind::EndTarget;
            } else {
                op.texture = item["tex"].is_number() ? item["tex"].get<int>() : -1;
                op.blend = blendOf(item["blend"].get<std::string>());
                if (item.contains("corners")) {
                    for (int k = 0; k < 4; ++k) {
                        DumpVertex v;
                        v.x = item["corners"][k][0].get<float>();
                        v.y = item["corners"][k][1].get<float>();
                        v.u = item["uv"][k][0].get<float>();
                        v.v = item["uv"][k][1].get<float>();
                        color(item.contains("color") ? item["color"] : item["colors"][k], v);
                        op.vertices.push_back(v);
                    }
                    op.indices = {0, 1, 2, 2, 1, 3};
                    ++out.quads;
                } else {
                    for (const json& a : item["vertices"]) {
                        DumpVertex v{a[0].get<float>(), a[1].get<float>(), a[2].get<float>(),
                                     a[3].get<float>()};
                        v.r = a[4].get<uint8_t>();
                        v.g = a[5].get<uint8_t>();
                        v.b = a[6].get<uint8_t>();
                        v.a = a[7].get<uint8_t>();
                        op.vertices.push_back(v);
                    }
                    op.indices = item["indices"].get<std::vector<int>>();
                }
                for (int i : op.indices)
                    if (i < 0 || i >= int(op.vertices.size()))
                        throw std::out_of_range("index past the vertices");
                if (op.texture >= int(out.textures.size())) throw std::out_of_range("texture id");
            }
            out.ops.push_back(std::move(op));
        }
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace peer
