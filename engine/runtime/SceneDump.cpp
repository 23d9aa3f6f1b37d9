/*
 * Turns the running scene into JSON in two forms: a recursive snapshot of the node tree, and the
 * list of drawing steps that one frame produces. The second comes from drawing the scene once with
 * a recorder attached to the renderer. The records are then walked twice, first to number the
 * textures and then to write entries that refer to those numbers. Textures that have neither a
 * source file nor drawing steps in this frame are saved as pictures, so the list can be drawn
 * again from its own data. Neither form advances time.
 */
#include "engine/runtime/SceneDump.hpp"

#include "engine/base/Log.hpp"
#include "engine/render/DrawRecord.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Scene.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine
{

JsonValue dumpNode(const Node& node)
{
    // First: the box asks for the transform, which brings nodes that derive
    // their pose (physics sprites) up to date before their fields are read.
    const Rect box = node.getBoundingBox();
    // Plain values go in as they are, while floats pass through jsonNumber, which sets how many
    // digits are written.
    JsonValue j = JsonValue::object();
    j.set("type", node.typeName());
    j.set("tag", node.getTag());
    j.set("z", node.getZOrder());
    const std::string tex = node.textureFileName();
    // A node without a texture gets null here, so a reader need not treat an empty string as a
    // file name.
    j.set("texture", tex.empty() ? JsonValue() : JsonValue(tex));
    j.set("x", jsonNumber(node.getPositionX()));
    j.set("y", jsonNumber(node.getPositionY()));
    j.set("anchor",
          JsonValue::array(jsonNumber(node.getAnchorPoint().x), jsonNumber(node.getAnchorPoint().y)));
    j.set("scale", JsonValue::array(jsonNumber(node.getScaleX()), jsonNumber(node.getScaleY())));
    j.set("rotation", jsonNumber(node.getRotation()));
    j.set("opacity", node.getOpacity());
    const Color3B c = node.getColor();
    j.set("color", JsonValue::array(c.r, c.g, c.b));
    j.set("visible", node.isVisible());
    j.set("box", JsonValue::array(jsonNumber(box.origin.x), jsonNumber(box.origin.y),
                                  jsonNumber(box.size.width), jsonNumber(box.size.height)));
    JsonValue children = JsonValue::array();
    // Invisible children are written too; only their "visible" field tells them apart. The
    // recursion goes as deep as the tree.
    for (Node* child : node.sortedChildren())
        children.push(dumpNode(*child));
    j.set("children", std::move(children));
    return j;
}

JsonValue dumpScene(const std::string& screen, int64_t frame, double time, JsonValue globals)
{
    // While a transition runs this is the transition scene itself, so "root" then describes the
    // transition and not the scene it leads to.
    Scene* scene = Director::instance().getRunningScene();
    JsonValue j = JsonValue::object();
    j.set("screen", screen);
    j.set("frame", frame);
    j.set("time", jsonNumber(time));
    j.set("globals", std::move(globals));
    j.set("root", scene ? dumpNode(*scene) : JsonValue());
    return j;
}

namespace
{

const char* blendName(RecordedBlend blend)
{
    // There is no default case, so a compiler can warn when a new blend mode has no name here.
    switch (blend) {
    case RecordedBlend::Alpha:
        return "alpha";
    case RecordedBlend::Premultiplied:
        return "premultiplied";
    case RecordedBlend::Additive:
        return "add";
    case RecordedBlend::None:
        return "none";
    }
    // Reached only by a value outside the four listed modes.
    return "alpha";
}

JsonValue colorJson(Color4B c) { return JsonValue::array(c.r, c.g, c.b, c.a); }

// A float as the renderer held it (9 significant digits read back to the same
// float): the draw list must place every corner where the frame had it.
JsonValue exactNumber(float value) { return jsonNumber(double(value), 9); }

// Triangles laid out as quads (four vertices each, indices a, a+1, a+2, a+2,
// a+1, a+3: sprites, particles, colour layers) are written as quads; anything
// else (the page curl's mesh) as a triangle list.
bool quadLayout(const DrawRecord& rec)
{
    // Two quads have 8 vertices and need 8 / 4 * 6 = 12 indices. A record with no vertices and no
    // indices passes as well and later yields no entries.
    if (rec.vertices.size() % 4 != 0 || rec.indices.size() != rec.vertices.size() / 4 * 6) return false;
    // The corner pattern repeats every six indices, shifted by four vertices per quad. Index 7
    // belongs to quad 1 and must be 7 / 6 * 4 + kQuad[1] = 5.
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    for (size_t i = 0; i < rec.indices.size(); ++i)
        if (rec.indices[i] != int(i / 6 * 4) + kQuad[i % 6]) return false;
    return true;
}

} // namespace

void addDrawList(JsonValue& dump, SdlRenderer& renderer, const std::string& outDir, const std::string& name)
{
    std::vector<DrawRecord> records;
    // The renderer gets a pointer to a local vector, so it must be detached before this function
    // returns. Detaching right after the draw also keeps the target pushes made further down, to
    // read pixels back, out of the list.
    renderer.setRecorder(&records);
    renderer.beginFrame({0, 0, 0, 255});
    // This draws through the renderer set on the Director, so the scene lands in the records only
    // when that is the same object as `renderer`. With no running scene nothing is drawn.
    Director::instance().drawScene();
    renderer.setRecorder(nullptr);

    // Every texture once, numbered in order of first use; render targets
    // filled in this frame are known by their pushes.
    std::unordered_map<const Texture*, int> ids;
    std::vector<const Texture*> textures;
    std::unordered_map<const Texture*, bool> filledHere;
    auto idOf = [&](const Texture* t) {
        // emplace leaves a known texture's entry alone, so the offered number counts only at first
        // sight. The third distinct texture gets 2, which is also its index in `textures`.
        auto [it, added] = ids.emplace(t, int(textures.size()));
        if (added) textures.push_back(t);
        return it->second;
    };
    for (const DrawRecord& rec : records) {
        if (rec.kind == DrawRecord::Kind::PushTarget) filledHere[rec.texture.get()] = true;
        // Every non-null texture gets its number in this pass, before any entry is written, so the
        // ids.at lookups below find it.
        if (rec.texture) idOf(rec.texture.get());
    }

    JsonValue texturesJson = JsonValue::array();
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = *textures[i];
        JsonValue tj = JsonValue::object();
        tj.set("id", int(i));
        tj.set("name", t.name());
        tj.set("size", JsonValue::array(t.pixelsWide(), t.pixelsHigh()));
        tj.set("smooth", t.isLinearFilter());
        const bool premultiplied = t.isPremultiplied();
        std::string kind = "file", file = t.sourceFile();
        // Being filled in this frame outranks a source file, because the file would not show what
        // was drawn into the texture.
        if (filledHere.count(&t)) {
            kind = "target"; // drawn from this list's own entries
            file.clear();
        } else if (file.empty()) {
            // Pixels only in memory (an image made by the game, or a render
            // target filled in an earlier frame): written beside the dump.
            RefPtr<Image> pixels;
            if (const Image* image = t.sourceImage()) {
                pixels = Image::create(image->width(), image->height());
                // Four values per pixel: a 64 x 32 picture copies 8192. Multiplying as size_t
                // keeps a very large picture from overflowing int.
                std::copy_n(image->data(), size_t(image->width()) * size_t(image->height()) * 4,
                            pixels->data());
            } else if (t.handle() && renderer.pushTarget(const_cast<Texture*>(&t))) {
                pixels = renderer.readTarget(); // as stored: premultiplied
                renderer.popTarget();
            }
            kind = "image";
            // The number is the texture's id, so file numbers can have gaps: if only textures 0
            // and 3 need saving, the dump "after" gets after.tex0.png and after.tex3.png.
            file = name;
            file += ".tex";
            file += std::to_string(i);
            file += ".png";
            std::string path = outDir;
            path += '/';
            path += file;
            // A failed save costs only the file name. The texture keeps its place in the array
            // with a null "file", so the ids of later textures still match their positions.
            if (!pixels || !pixels->saveToFile(path, true)) {
                logWarning("dump %s: the picture '%s' could not be written", name.c_str(), t.name().c_str());
                file.clear();
            }
        }
        tj.set("kind", kind);
        tj.set("file", file.empty() ? JsonValue() : JsonValue(file));
        tj.set("premultiplied", premultiplied);
        texturesJson.push(std::move(tj));
    }

    JsonValue draw = JsonValue::array();
    auto point = [](Vec2 p) { return JsonValue::array(exactNumber(p.x), exactNumber(p.y)); };
    for (const DrawRecord& rec : records) {
        JsonValue item = JsonValue::object();
        switch (rec.kind) {
        case DrawRecord::Kind::Clear:
            item.set("clear", colorJson(rec.clearColor));
            draw.push(std::move(item));
            continue;
        case DrawRecord::Kind::PushTarget:
            item.set("begin_target", ids.at(rec.texture.get()));
            if (rec.keepsInside)
                item.set("inside",
                         JsonValue::array(rec.inside[0], rec.inside[1], rec.inside[2], rec.inside[3]));
            draw.push(std::move(item));
            continue;
        case DrawRecord::Kind::PopTarget:
            item.set("end_target", true);
            draw.push(std::move(item));
            continue;
        // Only triangles go on to the code below the switch; the other kinds have pushed their
        // entry and moved to the next record.
        case DrawRecord::Kind::Triangles:
            break;
        }
        const Texture* t = rec.texture.get();
        // "tex" is the id that links an entry to "draw_textures"; "texture" repeats the name for
        // people reading the dump. Both are null for untextured triangles.
        auto head = [&](JsonValue& j) {
            j.set("texture", t ? JsonValue(t->name()) : JsonValue());
            j.set("tex", t ? JsonValue(ids.at(t)) : JsonValue());
            j.set("blend", blendName(rec.blend));
        };
        if (!quadLayout(rec)) {
            head(item);
            JsonValue vertices = JsonValue::array();
            for (const Vertex& v : rec.vertices)
                vertices.push(JsonValue::array(exactNumber(v.pos.x), exactNumber(v.pos.y),
                                               exactNumber(v.uv.x), exactNumber(v.uv.y), v.color.r, v.color.g,
                                               v.color.b, v.color.a));
            item.set("vertices", std::move(vertices));
            JsonValue indices = JsonValue::array();
            for (int index : rec.indices)
                indices.push(index);
            item.set("indices", std::move(indices));
            draw.push(std::move(item));
            continue;
        }
        // Each quad becomes an entry of its own, so a record of 40 vertices gives ten. They stay
        // in vertex order, which keeps overlapping quads painted in the right order.
        for (size_t q = 0; q < rec.vertices.size(); q += 4) {
            const Vertex* v = &rec.vertices[q];
            JsonValue quad = JsonValue::object();
            head(quad);
            quad.set("corners",
                     JsonValue::array(point(v[0].pos), point(v[1].pos), point(v[2].pos), point(v[3].pos)));
            quad.set("uv", JsonValue::array(point(v[0].uv), point(v[1].uv), point(v[2].uv), point(v[3].uv)));
            if (t) {
                // The smallest and largest coordinates are searched because a flipped or rotated
                // sprite need not start at its lowest corner. With u running from 0.75 to 0.25 on
                // a texture 256 pixels wide, the region starts at 64 and is 128 wide. The
                // direction is lost here but kept in "uv".
                float u0 = v[0].uv.x, u1 = u0, v0 = v[0].uv.y, v1 = v0;
                for (int k = 1; k < 4; ++k) {
                    u0 = std::min(u0, v[k].uv.x);
                    u1 = std::max(u1, v[k].uv.x);
                    v0 = std::min(v0, v[k].uv.y);
                    v1 = std::max(v1, v[k].uv.y);
                }
                const float w = float(t->pixelsWide()), h = float(t->pixelsHigh());
                quad.set("region", JsonValue::array(jsonNumber(u0 * w), jsonNumber(v0 * h),
                                                    jsonNumber((u1 - u0) * w), jsonNumber((v1 - v0) * h)));
            }
            // Corners 1 to 3 are compared with corner 0. If all match, one "color" is enough;
            // otherwise "colors" lists four in the same order as "corners".
            const bool uniform = std::all_of(v + 1, v + 4, [&](const Vertex& o) {
                return o.color.r == v[0].color.r && o.color.g == v[0].color.g && o.color.b == v[0].color.b &&
                       o.color.a == v[0].color.a;
            });
            if (uniform)
                quad.set("color", colorJson(v[0].color));
            else
                quad.set("colors", JsonValue::array(colorJson(v[0].color), colorJson(v[1].color),
                                                    colorJson(v[2].color), colorJson(v[3].color)));
            draw.push(std::move(quad));
        }
    }
    // The caller's object is first touched here, so it gains the three keys together, after all
    // pictures have been handled.
    const Size output = renderer.outputSize();
    dump.set("draw_size", JsonValue::array(int(output.width), int(output.height)));
    dump.set("draw_textures", std::move(texturesJson));
    dump.set("draw", std::move(draw));
}

} // namespace engine
