/*
 * Models household props and collectible items as stacks of coloured primitive shapes and writes a
 * mesh and a JSON material for each. Two tables pair a name with a build function, and
 * WriteFurniture walks first the objects and then the items, giving every entry a fresh MeshBuild,
 * running its function on it and writing the result under the entry's name. The build functions
 * share no mutable state, so entries can be added, removed or reordered independently. Shapes are
 * placed by their centre with full sizes, so a box of height h resting on the floor sits at y = h
 * / 2.
 */
#include "Furniture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ModelKit.h"

namespace modelgen {
namespace {

// Objects stand on y = 0, face +Z, at the scale of a character about 2.2 tall.
struct Piece {
  // Doubles as the file name of both the mesh and the material, so it must be unique within its
  // table, and renaming a piece changes its output paths. The pointer is not owned; the tables use
  // string literals, which live for the whole run.
  const char* name;
  // Adds the parts of one piece to the mesh it is handed. It must not rely on anything left over
  // from another piece, because WriteFurniture passes in a new MeshBuild each time.
  std::function<void(MeshBuild&)> build;
};

// Expects the six hex digits without a leading '#', unlike the colour strings in the material JSON
// at the end.
Color C(const char* hex) { return Hex(hex); }

// Adds four square legs of thickness t and height h, standing on y = 0. The leg centres are pulled
// in by half a thickness, so w and d are the outer footprint: with w = 0.8 and t = 0.1 they lie at
// x = +-0.35 and the outer faces at +-0.4. To hide the joint, callers pass an h that reaches the
// underside of the part above or slightly into it.
void Legs4(MeshBuild& m, float w, float d, float h, float t, Color c) {
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) m.Add(Box({t, h, t}), {sx * (w - t) * 0.5f, h * 0.5f, sz * (d - t) * 0.5f}, c);
}

// Returns the furniture table. The lambdas outlive this call inside the returned vector, so they
// capture the shared colours by value; capturing by reference would leave them pointing at dead
// locals.
std::vector<Piece> Pieces() {
  const Color wood = C("B07A48"), darkWood = C("7A5230"), white = C("F4F4F4"), metal = C("A8B0BA"),
              dark = C("2E3440");
  return {
      {"Bed", [=](MeshBuild& m) {
         m.Add(Box({1.8f, 0.35f, 2.6f}), {0, 0.3f, 0}, darkWood);
         m.Add(Box({1.7f, 0.25f, 2.5f}), {0, 0.6f, 0}, white);
         // Slightly wider than the mattress, 1.72 against 1.7, so its sides stand 0.01 proud
         // instead of sharing a plane with the mattress sides. It stops at z = -0.47, which leaves
         // the head end free for the pillows.
         m.Add(Box({1.72f, 0.12f, 1.7f}), {0, 0.76f, 0.38f}, C("4F8FE0"));  // duvet
         m.Add(Box({0.7f, 0.16f, 0.4f}), {-0.42f, 0.82f, -0.95f}, C("FFFFFF"));
         m.Add(Box({0.7f, 0.16f, 0.4f}), {0.42f, 0.82f, -0.95f}, C("FFFFFF"));
         m.Add(Box({1.9f, 1.1f, 0.12f}), {0, 0.55f, -1.3f}, darkWood);
         m.Add(Box({1.9f, 0.6f, 0.1f}), {0, 0.3f, 1.3f}, darkWood);
       }},
      {"Chair", [=](MeshBuild& m) {
         Legs4(m, 0.8f, 0.8f, 0.7f, 0.1f, wood);
         // The seat spans y 0.68 to 0.80, so the legs of height 0.7 end 0.02 inside it. The back
         // posts further down start at 0.80 and share the legs' x of +-0.35.
         m.Add(Box({0.86f, 0.12f, 0.86f}), {0, 0.74f, 0}, wood);
         m.Add(Box({0.8f, 0.08f, 0.7f}), {0, 0.83f, 0.02f}, C("E8383D"));
         m.Add(Box({0.1f, 0.8f, 0.1f}), {-0.35f, 1.2f, -0.37f}, wood);
         m.Add(Box({0.1f, 0.8f, 0.1f}), {0.35f, 1.2f, -0.37f}, wood);
         m.Add(Box({0.8f, 0.36f, 0.08f}), {0, 1.42f, -0.37f}, wood);
       }},
      {"Sofa", [=](MeshBuild& m) {
         Color fab = C("3FA9A0"), fab2 = C("2F857E");
         m.Add(Box({2.6f, 0.45f, 1.1f}), {0, 0.32f, 0}, fab2);
         // Two cushions 1.15 wide centred at +-0.6 leave a gap of 0.05 in the middle, which reads
         // as the seam. Their outer ends disappear into the armrests.
         m.Add(Box({1.15f, 0.2f, 0.9f}), {-0.6f, 0.64f, 0.08f}, fab);
         m.Add(Box({1.15f, 0.2f, 0.9f}), {0.6f, 0.64f, 0.08f}, fab);
         m.Add(Box({2.6f, 0.7f, 0.28f}), {0, 0.85f, -0.42f}, fab2);
         m.Add(Box({0.26f, 0.5f, 1.1f}), {-1.2f, 0.75f, 0}, fab2);
         m.Add(Box({0.26f, 0.5f, 1.1f}), {1.2f, 0.75f, 0}, fab2);
         // A loose cushion; the fourth argument is a rotation in degrees about x, y and z.
         m.Add(Box({0.5f, 0.45f, 0.16f}), {0.8f, 0.95f, -0.22f}, C("FFD23F"), {10, 0, 8});
         Legs4(m, 2.5f, 1.0f, 0.1f, 0.1f, darkWood);
       }},
      {"Armchair", [=](MeshBuild& m) {
         Color fab = C("D9573A"), fab2 = C("B0432A");
         m.Add(Box({1.2f, 0.45f, 1.1f}), {0, 0.32f, 0}, fab2);
         m.Add(Box({0.8f, 0.2f, 0.9f}), {0, 0.64f, 0.08f}, fab);
         m.Add(Box({1.2f, 0.8f, 0.28f}), {0, 0.9f, -0.42f}, fab2);
         m.Add(Box({0.22f, 0.5f, 1.1f}), {-0.5f, 0.75f, 0}, fab2);
         m.Add(Box({0.22f, 0.5f, 1.1f}), {0.5f, 0.75f, 0}, fab2);
         Legs4(m, 1.1f, 1.0f, 0.1f, 0.1f, darkWood);
       }},
      {"CardboardBox", [=](MeshBuild& m) {
         m.Add(Box({0.9f, 0.8f, 0.9f}), {0, 0.4f, 0}, C("C8965A"));
         m.Add(Box({0.92f, 0.04f, 0.2f}), {0, 0.81f, 0}, C("E8D2A0"));  // tape
         // An open flap. Turning it 25 degrees about Z lowers its outer end to about x = -0.42, y
         // = 0.79, close to the top edge of the box, and lifts the inner end to about y = 0.98.
         // Changing the angle or the width means moving the centre as well, or the flap comes away
         // from that edge.
         m.Add(Box({0.45f, 0.04f, 0.9f}), {-0.22f, 0.88f, 0}, C("B8864A"), {0, 0, 25});
         m.Add(Box({0.3f, 0.2f, 0.01f}), {0.15f, 0.45f, 0.455f}, C("2E3440"));
       }},
      {"PottedPlant", [=](MeshBuild& m) {
         m.Add(Frustum(0.28f, 0.38f, 0.6f, 8), {0, 0.3f, 0}, C("D9733A"));
         // Soil: its radius of 0.36 fits inside the pot's top radius of 0.38, and its top at y =
         // 0.61 sits just above the rim at 0.60.
         m.Add(Tube(0.36f, 0.06f, 8), {0, 0.58f, 0}, C("5A3A1E"));
         m.Add(Ball(0.4f, 8, 5), {0, 1.1f, 0}, C("3F9A2A"));
         m.Add(Ball(0.3f, 8, 5), {0.25f, 1.35f, 0.1f}, C("5BC43F"));
         m.Add(Ball(0.28f, 8, 5), {-0.22f, 1.45f, -0.05f}, C("4FB035"));
         m.Add(Ball(0.22f, 8, 4), {0, 1.65f, 0.05f}, C("6FD63B"));
       }},
      {"FloorLamp", [=](MeshBuild& m) {
         m.Add(Tube(0.3f, 0.06f, 10), {0, 0.03f, 0}, dark);
         m.Add(Tube(0.04f, 1.7f, 6), {0, 0.9f, 0}, dark);
         // The shade spans y 1.675 to 2.125 and narrows upwards, since the first radius of a
         // Frustum is the bottom one. The bulb below reaches down to 1.62, so it peeps out under
         // the shade.
         m.Add(Frustum(0.38f, 0.22f, 0.45f, 10), {0, 1.9f, 0}, C("FFE9A8"));
         m.Add(Ball(0.1f, 6, 4), {0, 1.72f, 0}, C("FFFBE0"));
       }},
      {"Barrel", [=](MeshBuild& m) {
         m.Add(Tube(0.45f, 1.2f, 12), {0, 0.6f, 0}, C("A8743F"));
         m.Add(Tube(0.5f, 0.3f, 12), {0, 0.6f, 0}, C("B88450"));
         for (float y : {0.15f, 0.6f, 1.05f}) m.Add(Tube(0.5f, 0.06f, 12), {0, y, 0}, C("5A6068"));
       }},
      {"Bookshelf", [=](MeshBuild& m) {
         m.Add(Box({1.6f, 2.4f, 0.08f}), {0, 1.2f, -0.21f}, darkWood);
         for (float sx : {-1.0f, 1.0f}) m.Add(Box({0.08f, 2.4f, 0.5f}), {sx * 0.76f, 1.2f, 0}, darkWood);
         const char* cols[] = {"E8383D", "2F6FE4", "FFD23F", "6FD63B", "8E4BE0", "FF7F5C"};
         for (int shelf = 0; shelf < 4; ++shelf) {
           // Shelf boards lie at y = 0.05, 0.65, 1.25 and 1.85. The tallest book, 0.44, ends 0.47
           // above its board's centre, which clears the underside of the next board at 0.57.
           float y = 0.05f + shelf * 0.6f;
           m.Add(Box({1.5f, 0.06f, 0.46f}), {0, y, 0}, wood);
           // Left edge of the next book, advanced by each book's width plus a gap of 0.04. The
           // widest row ends at x = 0.61, inside the side panel's inner face at 0.72; more or
           // wider books would have to stay within that.
           float x = -0.65f;
           for (int b = 0; b < 7 && shelf < 4; ++b) {
             // Sizes follow from the loop indices rather than a random source, so repeated runs
             // give the same books. Widths step through 0.10, 0.14 and 0.18, heights through 0.32,
             // 0.38 and 0.44.
             float w = 0.1f + 0.04f * ((b + shelf) % 3), h = 0.32f + 0.06f * ((b * 7 + shelf) % 3);
             m.Add(Box({w, h, 0.34f}), {x + w * 0.5f, y + 0.03f + h * 0.5f, 0.02f}, C(cols[(b + shelf * 2) % 6]));
             x += w + 0.04f;
           }
         }
         m.Add(Box({1.6f, 0.06f, 0.5f}), {0, 2.4f, 0}, darkWood);
       }},
      {"DiningTable", [=](MeshBuild& m) {
         Legs4(m, 1.9f, 1.1f, 0.9f, 0.12f, darkWood);
         m.Add(Box({2.0f, 0.1f, 1.2f}), {0, 0.95f, 0}, wood);
         m.Add(Box({1.6f, 0.02f, 0.4f}), {0, 1.01f, 0}, C("F4F4F4"));
         m.Add(Tube(0.08f, 0.25f, 8), {0.3f, 1.14f, 0}, C("8FD3FF"));
         // The last argument scales per axis. Halving y turns the radius of 0.16 into 0.08, so
         // with its centre at 1.08 the lowest point lies exactly at the tabletop height of 1.00.
         m.Add(Ball(0.16f, 8, 4), {-0.4f, 1.08f, 0}, C("FF7F5C"), {}, {1, 0.5f, 1});
       }},
      {"Wardrobe", [=](MeshBuild& m) {
         m.Add(Box({1.6f, 2.5f, 0.8f}), {0, 1.3f, 0}, C("C8925A"));
         m.Add(Box({1.7f, 0.1f, 0.85f}), {0, 2.58f, 0}, darkWood);
         // The line between the two doors. It is centred 0.005 in front of the body's face at z =
         // 0.4, so 0.015 of it stays visible.
         m.Add(Box({0.02f, 2.2f, 0.02f}), {0, 1.35f, 0.405f}, darkWood);
         for (float sx : {-1.0f, 1.0f}) m.Add(Box({0.05f, 0.3f, 0.06f}), {sx * 0.1f, 1.4f, 0.42f}, C("FFC928"));
         Legs4(m, 1.5f, 0.7f, 0.1f, 0.12f, darkWood);
       }},
      {"Fridge", [=](MeshBuild& m) {
         m.Add(Box({1.1f, 2.4f, 1.0f}), {0, 1.2f, 0}, C("E8F0F6"));
         // A band 0.01 larger than the body on every side, which marks the split between the upper
         // and lower doors. The two handles sit above and below it, so moving it means checking
         // both.
         m.Add(Box({1.12f, 0.03f, 1.02f}), {0, 1.55f, 0.0f}, C("A8B0BA"));
         m.Add(Box({0.06f, 0.5f, 0.08f}), {0.42f, 1.9f, 0.52f}, metal);
         m.Add(Box({0.06f, 0.6f, 0.08f}), {0.42f, 1.05f, 0.52f}, metal);
         m.Add(Box({0.16f, 0.16f, 0.02f}), {-0.2f, 1.9f, 0.505f}, C("FF4F7A"));
         m.Add(Box({0.12f, 0.14f, 0.02f}), {0.05f, 2.05f, 0.505f}, C("FFD23F"));
       }},
      {"Stove", [=](MeshBuild& m) {
         m.Add(Box({1.1f, 1.1f, 1.0f}), {0, 0.55f, 0}, C("F4F4F4"));
         m.Add(Box({1.1f, 0.05f, 1.0f}), {0, 1.12f, 0}, dark);
         for (float sx : {-0.25f, 0.25f})
           for (float sz : {-0.22f, 0.22f}) m.Add(Tube(0.16f, 0.03f, 10), {sx, 1.16f, sz}, C("5A6068"));
         m.Add(Box({0.8f, 0.55f, 0.02f}), {0, 0.5f, 0.505f}, C("2E3440"));
         m.Add(Box({0.6f, 0.05f, 0.06f}), {0, 0.86f, 0.53f}, metal);
         m.Add(Box({1.1f, 0.3f, 0.1f}), {0, 1.3f, -0.45f}, C("F4F4F4"));
         // Stands over the burner at x = 0.25, z = 0.22; its bottom at y = 1.19 is just above the
         // burner's top at 1.175.
         m.Add(Tube(0.2f, 0.22f, 10), {0.25f, 1.3f, 0.22f}, C("E8383D"));  // a pot
       }},
      {"WashingMachine", [=](MeshBuild& m) {
         m.Add(Box({1.0f, 1.3f, 1.0f}), {0, 0.65f, 0}, C("F4F6FA"));
         // A Tube runs along Y, so the 90 degree turn about X makes its flat end face +Z. The
         // glass that follows reaches z = 0.54 against 0.525 for this ring, so it shows in front
         // of it.
         m.Add(Tube(0.34f, 0.05f, 14), {0, 0.6f, 0.5f}, metal, {90, 0, 0});
         m.Add(Tube(0.26f, 0.06f, 14), {0, 0.6f, 0.51f}, C("6FB8E8"), {90, 0, 0});
         m.Add(Box({1.0f, 0.2f, 0.02f}), {0, 1.15f, 0.505f}, C("DDE3EA"));
         m.Add(Tube(0.06f, 0.04f, 8), {0.32f, 1.15f, 0.52f}, dark, {90, 0, 0});
       }},
      {"Toilet", [=](MeshBuild& m) {
         m.Add(Frustum(0.2f, 0.3f, 0.45f, 10), {0, 0.22f, 0.05f}, white);
         m.Add(Ball(0.34f, 10, 5), {0, 0.5f, 0.1f}, white, {}, {1, 0.3f, 1.25f});
         m.Add(Tube(0.3f, 0.04f, 10), {0, 0.58f, 0.1f}, C("DDE3EA"), {}, {1, 1, 1.2f});
         m.Add(Box({0.6f, 0.6f, 0.25f}), {0, 0.85f, -0.35f}, white);
         m.Add(Box({0.1f, 0.04f, 0.04f}), {0.2f, 1.1f, -0.22f}, metal);
       }},
      {"Bathtub", [=](MeshBuild& m) {
         m.Add(Box({1.0f, 0.7f, 2.2f}), {0, 0.4f, 0}, white);
         m.Add(Box({0.8f, 0.05f, 2.0f}), {0, 0.7f, 0}, C("8FD3FF"));
         m.Add(Ball(0.12f, 8, 5), {0.2f, 0.78f, 0.3f}, C("FFD23F"));  // a duck
         m.Add(Ball(0.07f, 6, 4), {0.25f, 0.88f, 0.38f}, C("FFD23F"));
         for (float sx : {-1.0f, 1.0f})
           for (float sz : {-1.0f, 1.0f}) m.Add(Ball(0.08f, 6, 4), {sx * 0.4f, 0.05f, sz * 0.95f}, C("FFC928"));
         m.Add(Tube(0.04f, 0.35f, 6), {0, 0.9f, -1.0f}, metal);
       }},
      {"TVStand", [=](MeshBuild& m) {
         m.Add(Box({1.8f, 0.5f, 0.5f}), {0, 0.25f, 0}, darkWood);
         m.Add(Box({0.8f, 0.3f, 0.02f}), {-0.42f, 0.26f, 0.255f}, wood);
         m.Add(Box({0.8f, 0.3f, 0.02f}), {0.42f, 0.26f, 0.255f}, wood);
         m.Add(Box({0.3f, 0.06f, 0.2f}), {0, 0.53f, 0}, dark);
         m.Add(Box({0.06f, 0.2f, 0.06f}), {0, 0.62f, 0}, dark);
         m.Add(Box({1.5f, 0.85f, 0.08f}), {0, 1.1f, 0}, dark);
         // The screen's front lies at z = 0.055, ahead of the casing's at 0.04, which leaves the
         // casing visible as a frame of 0.05 all round.
         m.Add(Box({1.4f, 0.75f, 0.02f}), {0, 1.1f, 0.045f}, C("3F7AE0"));
       }},
      {"WoodenCrate", [=](MeshBuild& m) {
         m.Add(Box({1.0f, 1.0f, 1.0f}), {0, 0.5f, 0}, C("C8925A"));
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Box({1.04f, 0.14f, 1.04f}), {0, 0.5f + s * 0.43f, 0}, C("8A5A30"));
           m.Add(Box({0.14f, 1.0f, 1.04f}), {s * 0.45f, 0.5f, 0}, C("8A5A30"));
         }
         // Diagonal brace on the front only. At 45 degrees it reaches about 0.47 from the centre
         // in x and y, so it stays within the 1.0 face; a length much above 1.2 would stick out
         // past the corners.
         m.Add(Box({0.12f, 1.2f, 0.02f}), {0, 0.5f, 0.51f}, C("8A5A30"), {0, 0, 45});
       }},
      {"TrashCan", [=](MeshBuild& m) {
         m.Add(Frustum(0.3f, 0.36f, 0.85f, 10), {0, 0.43f, 0}, C("4FB035"));
         m.Add(Tube(0.38f, 0.08f, 10), {0, 0.9f, 0}, C("3F8A2A"));
         m.Add(Box({0.2f, 0.06f, 0.06f}), {0, 0.98f, 0}, dark);
       }},
      {"OfficeDesk", [=](MeshBuild& m) {
         m.Add(Box({1.8f, 0.08f, 0.9f}), {0, 0.95f, 0}, C("E8E2D6"));
         m.Add(Box({0.5f, 0.9f, 0.85f}), {0.62f, 0.45f, 0}, C("B8B2A6"));
         m.Add(Box({0.06f, 0.9f, 0.8f}), {-0.84f, 0.45f, 0}, C("B8B2A6"));
         m.Add(Box({0.8f, 0.5f, 0.05f}), {-0.1f, 1.35f, -0.2f}, dark);
         m.Add(Box({0.72f, 0.42f, 0.02f}), {-0.1f, 1.35f, -0.17f}, C("5BC4E8"));
         m.Add(Box({0.1f, 0.2f, 0.1f}), {-0.1f, 1.05f, -0.2f}, dark);
         m.Add(Box({0.6f, 0.03f, 0.22f}), {-0.1f, 1.0f, 0.15f}, C("5A6068"));
         m.Add(Tube(0.06f, 0.14f, 8), {0.55f, 1.06f, 0.2f}, C("E8383D"));
       }},
      {"SchoolDesk", [=](MeshBuild& m) {
         Legs4(m, 1.1f, 0.6f, 0.75f, 0.06f, metal);
         m.Add(Box({1.2f, 0.06f, 0.7f}), {0, 0.78f, 0}, C("E8B060"));
         m.Add(Box({1.1f, 0.2f, 0.6f}), {0, 0.64f, 0}, C("5A6068"));
         m.Add(Box({0.3f, 0.04f, 0.22f}), {-0.2f, 0.83f, 0.05f}, C("2F6FE4"));
         m.Add(Box({0.02f, 0.02f, 0.3f}), {0.25f, 0.82f, 0.05f}, C("FFD23F"), {0, 30, 0});
       }},
      {"HayBale", [=](MeshBuild& m) {
         m.Add(Box({1.4f, 0.9f, 0.9f}), {0, 0.45f, 0}, C("E8C35A"));
         // Binding cords built as thin slabs through the whole bale: at 0.92 against 0.9 they
         // emerge by 0.01 on the outside.
         for (float sx : {-0.35f, 0.35f}) m.Add(Box({0.04f, 0.92f, 0.92f}), {sx, 0.45f, 0}, C("A8743F"));
         m.Add(Box({1.2f, 0.08f, 0.7f}), {0, 0.92f, 0}, C("F2D27A"));
       }},
      {"TrafficCone", [=](MeshBuild& m) {
         m.Add(Box({0.7f, 0.08f, 0.7f}), {0, 0.04f, 0}, C("E8602A"));
         m.Add(Frustum(0.28f, 0.04f, 1.0f, 10), {0, 0.58f, 0}, C("FF7A2A"));
         // The white band follows the slope of the cone. Between y = 0.4 and 0.6 the cone's radius
         // falls from about 0.203 to 0.155, and the band uses 0.215 and 0.16 to stay just outside
         // it. Moving or resizing the band means working out both radii again.
         m.Add(Frustum(0.215f, 0.16f, 0.2f, 10), {0, 0.5f, 0}, C("FFFFFF"));
       }},
      {"Piano", [=](MeshBuild& m) {
         m.Add(Box({1.8f, 1.5f, 0.6f}), {0, 0.8f, -0.1f}, C("1E1E24"));
         m.Add(Box({1.7f, 0.08f, 0.35f}), {0, 0.8f, 0.35f}, C("1E1E24"));
         m.Add(Box({1.6f, 0.04f, 0.25f}), {0, 0.86f, 0.38f}, C("FFFFFF"));
         // Black keys at a pitch of 0.14 run from x = -0.7 to 0.7, centred on the white slab. They
         // rest on its top at y = 0.88 and cover only its rear part.
         for (int k = 0; k < 11; ++k) m.Add(Box({0.05f, 0.04f, 0.14f}), {-0.7f + k * 0.14f, 0.9f, 0.33f}, C("1E1E24"));
         for (float sx : {-1.0f, 1.0f}) m.Add(Box({0.1f, 0.8f, 0.1f}), {sx * 0.8f, 0.4f, 0.42f}, C("1E1E24"));
         m.Add(Box({0.6f, 0.35f, 0.02f}), {0, 1.25f, 0.21f}, C("F4F0E0"));
       }},
      {"GrandfatherClock", [=](MeshBuild& m) {
         m.Add(Box({0.7f, 0.35f, 0.5f}), {0, 0.18f, 0}, darkWood);
         m.Add(Box({0.5f, 1.4f, 0.4f}), {0, 1.05f, 0}, C("8A5A30"));
         m.Add(Box({0.7f, 0.7f, 0.5f}), {0, 2.1f, 0}, darkWood);
         m.Add(Tube(0.26f, 0.04f, 12), {0, 2.1f, 0.25f}, C("F4F0E0"), {90, 0, 0});
         // Both hands start at z = 0.27, exactly where the dial's front ends, so the dial cannot
         // get thicker without swallowing them.
         m.Add(Box({0.03f, 0.18f, 0.02f}), {0, 2.17f, 0.28f}, dark);
         m.Add(Box({0.13f, 0.03f, 0.02f}), {0.06f, 2.1f, 0.28f}, dark);
         m.Add(Tube(0.1f, 0.03f, 10), {0, 0.75f, 0.21f}, C("FFC928"), {90, 0, 0});
         m.Add(Box({0.02f, 0.5f, 0.02f}), {0, 1.05f, 0.21f}, C("FFC928"));
         m.Add(Frustum(0.35f, 0.1f, 0.2f, 4), {0, 2.55f, 0}, darkWood, {0, 45, 0});
       }},
      {"TeddyBear", [=](MeshBuild& m) {
         Color fur = C("B8804A"), light = C("F2D2A8");
         m.Add(Ball(0.32f, 10, 6), {0, 0.35f, 0}, fur, {}, {1, 1.05f, 0.9f});
         m.Add(Ball(0.2f, 8, 5), {0, 0.32f, 0.2f}, light, {}, {1, 1, 0.5f});
         m.Add(Ball(0.26f, 10, 6), {0, 0.82f, 0}, fur);
         m.Add(Ball(0.1f, 8, 5), {0, 0.78f, 0.22f}, light);
         m.Add(Ball(0.04f, 6, 4), {0, 0.82f, 0.31f}, C("2A1A14"));
         // Ears, eyes, arms and feet come in mirrored pairs; s flips only x, which is enough
         // because none of these parts is rotated.
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Ball(0.09f, 8, 5), {s * 0.2f, 1.03f, 0}, fur);
           m.Add(Ball(0.035f, 6, 4), {s * 0.1f, 0.9f, 0.23f}, C("2A1A14"));
           m.Add(Ball(0.12f, 8, 5), {s * 0.32f, 0.45f, 0.06f}, fur, {}, {1, 1.5f, 1});
           m.Add(Ball(0.13f, 8, 5), {s * 0.18f, 0.1f, 0.2f}, fur, {}, {1, 0.8f, 1.4f});
         }
         m.Add(Box({0.24f, 0.08f, 0.04f}), {0, 0.6f, 0.2f}, C("E8383D"));  // bow
       }},
      {"Locker", [=](MeshBuild& m) {
         m.Add(Box({0.7f, 2.3f, 0.7f}), {0, 1.15f, 0}, C("3F7AE0"));
         for (int i = 0; i < 4; ++i) m.Add(Box({0.4f, 0.03f, 0.02f}), {0, 2.0f - i * 0.07f, 0.355f}, C("2A5AB0"));
         m.Add(Box({0.04f, 0.18f, 0.05f}), {0.25f, 1.2f, 0.37f}, metal);
         m.Add(Box({0.74f, 0.05f, 0.74f}), {0, 2.31f, 0}, C("2A5AB0"));
       }},
      {"WaterCooler", [=](MeshBuild& m) {
         m.Add(Box({0.5f, 1.1f, 0.5f}), {0, 0.55f, 0}, C("F4F4F4"));
         m.Add(Box({0.3f, 0.2f, 0.04f}), {0, 0.85f, 0.25f}, C("DDE3EA"));
         m.Add(Box({0.05f, 0.06f, 0.06f}), {-0.08f, 0.85f, 0.29f}, C("3F7AE0"));
         m.Add(Box({0.05f, 0.06f, 0.06f}), {0.08f, 0.85f, 0.29f}, C("E8383D"));
         m.Add(Tube(0.22f, 0.55f, 10), {0, 1.4f, 0}, C("8FD3FF"));
         m.Add(Tube(0.08f, 0.08f, 8), {0, 1.14f, 0}, C("8FD3FF"));
         m.Add(Tube(0.23f, 0.04f, 10), {0, 1.55f, 0}, C("6FB8E8"));
       }},
  };
}

// The collectible items of a match: small, bright and readable from afar.
std::vector<Piece> Items() {
  // Unlike the furniture, items are built around the origin instead of standing on y = 0, so parts
  // also reach below zero. These lambdas capture nothing and look up their colours directly.
  return {
      {"Donut", [](MeshBuild& m) {
         for (int i = 0; i < 10; ++i) {
           // Ten balls at steps of 36 degrees close the ring. Neighbours are about 0.15 apart with
           // a radius of 0.16, so they merge into one body, while the ring radius of 0.24 leaves a
           // hole of about 0.08 in the middle.
           float a = i * 36.0f * eng::Mathf::Deg2Rad;
           m.Add(Ball(0.16f, 8, 5), {0.24f * std::sin(a), 0, 0.24f * std::cos(a)}, C("D9964A"));
           m.Add(Ball(0.15f, 8, 4), {0.24f * std::sin(a), 0.05f, 0.24f * std::cos(a)}, C("FF7AC2"), {}, {1, 0.7f, 1});
           m.Add(Box({0.05f, 0.02f, 0.02f}), {0.24f * std::sin(a), 0.14f, 0.24f * std::cos(a)}, C(i % 2 ? "FFE14F" : "5BC4E8"),
                 {0, i * 47.0f, 0});
         }
       }},
      {"GiftBox", [](MeshBuild& m) {
         m.Add(Box({0.5f, 0.42f, 0.5f}), {0, 0, 0}, C("E8383D"));
         m.Add(Box({0.56f, 0.1f, 0.56f}), {0, 0.24f, 0}, C("D02A30"));
         m.Add(Box({0.1f, 0.46f, 0.52f}), {0, 0.02f, 0}, C("FFD23F"));
         m.Add(Box({0.52f, 0.46f, 0.1f}), {0, 0.02f, 0}, C("FFD23F"));
         // The loops of the bow mirror each other, so the tilt changes sign together with x.
         m.Add(Ball(0.1f, 6, 4), {-0.08f, 0.34f, 0}, C("FFD23F"), {0, 0, 40}, {1.4f, 0.7f, 0.6f});
         m.Add(Ball(0.1f, 6, 4), {0.08f, 0.34f, 0}, C("FFD23F"), {0, 0, -40}, {1.4f, 0.7f, 0.6f});
       }},
      {"StarCoin", [](MeshBuild& m) {
         m.Add(Tube(0.3f, 0.08f, 16), {0, 0, 0}, C("FFC928"), {90, 0, 0});
         // Thicker than the outer disc, 0.10 against 0.08, so the paler centre stands out by 0.01
         // on both faces of the coin.
         m.Add(Tube(0.24f, 0.1f, 16), {0, 0, 0}, C("FFE14F"), {90, 0, 0});
         // Five points, 72 degrees apart. The position uses 1.2566, the same angle in radians, so
         // both figures have to change together if the number of points does.
         for (int i = 0; i < 5; ++i)
           m.Add(Frustum(0.06f, 0, 0.16f, 3), {0.08f * std::sin(i * 1.2566f), 0.08f * std::cos(i * 1.2566f), 0},
                 C("E0A010"), {90, 0, -i * 72.0f}, {1, 1, 0.6f});
       }},
      {"IceCream", [](MeshBuild& m) {
         // The narrow end points down: radius 0.02 at the bottom and 0.18 at the top, where the
         // first scoop sinks in.
         m.Add(Frustum(0.02f, 0.18f, 0.45f, 8), {0, -0.1f, 0}, C("E8B060"));
         m.Add(Ball(0.2f, 10, 6), {0, 0.2f, 0}, C("FF9AC8"));
         m.Add(Ball(0.16f, 10, 6), {0, 0.38f, 0}, C("B5FFE6"));
         m.Add(Ball(0.05f, 6, 4), {0, 0.55f, 0}, C("E8383D"));
       }},
      {"Cupcake", [](MeshBuild& m) {
         m.Add(Frustum(0.18f, 0.25f, 0.25f, 10), {0, -0.1f, 0}, C("5BC4E8"));
         m.Add(Ball(0.26f, 10, 6), {0, 0.07f, 0}, C("FFF0F6"), {}, {1, 0.7f, 1});
         m.Add(Ball(0.17f, 10, 5), {0, 0.2f, 0}, C("FFF0F6"), {}, {1, 0.8f, 1});
         m.Add(Ball(0.07f, 6, 4), {0, 0.33f, 0}, C("E8383D"));
       }},
      {"GoldenKey", [](MeshBuild& m) {
         m.Add(Tube(0.16f, 0.06f, 12), {0, 0.2f, 0}, C("FFC928"), {90, 0, 0});
         // The hole in the key's head is only suggested by a paler disc, 0.01 thicker than the
         // head so that it shows on both sides; no geometry is cut away.
         m.Add(Tube(0.08f, 0.07f, 12), {0, 0.2f, 0}, C("FFF0A0"), {90, 0, 0});
         m.Add(Box({0.07f, 0.45f, 0.06f}), {0, -0.12f, 0}, C("FFC928"));
         m.Add(Box({0.14f, 0.06f, 0.06f}), {0.06f, -0.28f, 0}, C("FFC928"));
         m.Add(Box({0.1f, 0.06f, 0.06f}), {0.04f, -0.18f, 0}, C("FFC928"));
       }},
  };
}

}  // namespace

// Writes the output of both tables below out. Objects and items go to separate folders, so a name
// may occur once in each without a clash. The vector returned by Pieces() or Items() stays alive
// for its whole loop, which keeps the reference p valid.
void WriteFurniture(const std::filesystem::path& out) {
  for (const Piece& p : Pieces()) {
    MeshBuild m;
    p.build(m);
    m.Write(out, std::string("Meshes/Objects/") + p.name);
    // The part colours are passed to the mesh, so the material itself stays white. The newline is
    // a separate ordinary literal because a raw string would write \n as two characters.
    WriteText(out, std::string("Materials/Objects/") + p.name + ".json", R"({"color": "#FFFFFF", "shininess": 0.2})" "\n");
  }
  // The same steps as for the objects, but the material is shinier and has a faint emission
  // colour.
  for (const Piece& p : Items()) {
    MeshBuild m;
    p.build(m);
    m.Write(out, std::string("Meshes/Items/") + p.name);
    WriteText(out, std::string("Materials/Items/") + p.name + ".json",
              R"({"color": "#FFFFFF", "shininess": 0.6, "emissionColor": "#302818"})" "\n");
  }
}

}  // namespace modelgen
