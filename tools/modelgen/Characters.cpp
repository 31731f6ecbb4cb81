/*
 * Generates the game's character models: a palette texture and material per skin, meshes for four
 * body families and their hammers, and the model prefabs that hang those meshes on a bone tree.
 * WriteCharacters drives it all. The family functions return plain data with mesh-building
 * callbacks; Mesh runs a callback and saves its result, and WriteModelPrefab builds a JSON node
 * tree that refers to the same meshes by path. Nothing links the two sides except those path
 * strings, so a name changed in one must change in the other. Body meshes colour themselves by
 * palette cell and follow the chosen skin, while head parts and hammers carry fixed colours.
 */
#include "Characters.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ModelKit.h"

namespace modelgen {
namespace {

using nlohmann::ordered_json;

// ---- skins -------------------------------------------------------------------------------

struct Skin {
  const char* name;  // resource name (the catalogue's name without spaces)
  // Eight entries per skin, in the order the cell constants are used by AddCell. WriteCharacters
  // passes them to WritePalette in this order, so swapping two entries recolours the meshes that
  // use those cells.
  std::vector<const char*> cells;  // primary, secondary, accent, skin, dark, white, glass, light
};

// The names become file names under Textures/Skins and Materials/Skins. WriteCharacters also picks
// one row per family by name as its first skin, so renaming CherryPod, BlockyMiner, EmberFox or
// BabyBoo here must be repeated there.
const std::vector<Skin> kSkins = {
    // The round space crew: suit, shaded suit, accent, -, boots, white, visor, light.
    {"CherryPod", {"E8383D", "A82430", "FFD23F", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "FF8A8F"}},
    {"OceanPod", {"2F6FE4", "1F4BA5", "FFD23F", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "7FB2FF"}},
    {"LimePod", {"6FD63B", "47A324", "FF7AC2", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "B8F28D"}},
    {"SunnyPod", {"FFD23F", "E0A91B", "E8383D", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "FFF0A0"}},
    {"VioletPod", {"8E4BE0", "6230A8", "FFD23F", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "C9A4FF"}},
    {"CoralPod", {"FF7F5C", "D9573A", "3FC1C9", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "FFC0A8"}},
    {"MintPod", {"4FE0B0", "2FAF85", "FF7AC2", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "B5FFE6"}},
    {"CocoaPod", {"8A5A3C", "5E3B26", "F5C542", "F2C6A0", "2B2B3A", "FFFFFF", "9FD8F0", "C79A78"}},
    {"GhostPod", {"F2F4F8", "C5CAD6", "8FE3FF", "F2C6A0", "2B2B3A", "FFFFFF", "6E7C99", "FFFFFF"}},
    // The blocky builders: shirt, hair, trousers, skin, shoes, eye white, detail, belt.
    {"BlockyMiner", {"29B6C5", "5A3A1E", "2F4FA8", "E8B48A", "3A3A3A", "FFFFFF", "FFD23F", "6B4A2A"}},
    {"BlockKnight", {"B7C0CC", "4A3220", "6C7480", "E8B48A", "3A3A3A", "FFFFFF", "D93A3A", "8A6A2A"}},
    {"CubeFarmer", {"D94A3A", "E8C35A", "3F6CC0", "E8B48A", "5A3A1E", "FFFFFF", "F2D27A", "7A5230"}},
    {"PixelPirate", {"F4F4F4", "1E1E24", "2A2A30", "D9A070", "1E1E24", "FFFFFF", "D93A3A", "B8862E"}},
    {"BrickNinja", {"2A2A36", "1A1A22", "23232E", "E8B48A", "111116", "FFFFFF", "D93A3A", "D93A3A"}},
    {"CubeChef", {"FAFAFA", "8A5A3C", "3A3A44", "E8B48A", "2A2A2A", "FFFFFF", "E8383D", "DDDDDD"}},
    {"BlockRobot", {"9AA8B8", "6A7888", "5A6878", "C8D2DC", "2A3440", "FFFFFF", "3FE0FF", "3FE0FF"}},
    {"PixelWizard", {"5B3BB0", "E8E8F0", "3E2780", "E8B48A", "2A2A2A", "FFFFFF", "FFD23F", "FFD23F"}},
    {"CubeAstronaut", {"F0F2F6", "6A4A30", "C8CCD6", "E8B48A", "4A5060", "FFFFFF", "FF8A2A", "2F6FE4"}},
    // The small creatures: fur, paws, cheeks, -, eyes and nose, shine, -, belly.
    {"EmberFox", {"FF8A2A", "5A2E1A", "FF5A6A", "FFE2C8", "2A1A14", "FFFFFF", "FFD23F", "FFF1DE"}},
    {"FernPup", {"7CC65A", "4E8A34", "FF8FA8", "FFE2C8", "2A2A1A", "FFFFFF", "3F7A2A", "E4F5C8"}},
    {"TideOtter", {"8A6040", "5E3E28", "FF9AA8", "FFE2C8", "2A1A14", "FFFFFF", "3FA9E0", "F2D9B8"}},
    {"PebbleBear", {"9A8A7A", "6A5A4C", "FF9AA8", "FFE2C8", "2A2420", "FFFFFF", "5A4A3C", "D8CCBE"}},
    {"FrostOwl", {"8FD0F0", "4F8FC0", "FF9AC8", "FFE2C8", "22324A", "FFFFFF", "FFB83F", "F4FBFF"}},
    {"StormCat", {"FFD23F", "3A3A4A", "FF7A8A", "FFE2C8", "2A2A3A", "FFFFFF", "6A6AE0", "FFF3C0"}},
    {"MoonBunny", {"D8C8F8", "A890E0", "FF9AC8", "FFE2C8", "3A2A5A", "FFFFFF", "FFE27A", "FFFFFF"}},
    {"HoneyBee", {"FFC928", "2A2420", "FF8A7A", "FFE2C8", "2A2420", "FFFFFF", "CFEFFF", "2A2420"}},
    // The special hider: onesie, hair, pacifier, skin, eyes, diaper, bonnet, cheeks.
    {"BabyBoo", {"8FD3FF", "C88A4A", "FF7AB6", "FFD8BE", "3A2A2A", "FFFFFF", "FFF1A8", "FF9A9A"}},
};

// ---- parts -------------------------------------------------------------------------------

using Build = std::function<void(MeshBuild&)>;

// Used for head parts and hammers alike. The name serves twice, as the mesh's file name and as the
// tail of its node name in the prefab.
struct Part {
  const char* name;
  Build build;  // in the space of the bone it hangs on
};

// One arm mesh and one leg mesh serve both sides without mirroring, so keep them symmetric in X.
// Limb meshes are built downwards from the bone's origin, which is the joint they turn about.
struct Family {
  const char* name;           // "Pod", "Block", "Creature", "Baby"
  float rigScale;             // rig size relative to the others
  Vector3 head, armL, armR, legL, legR, hammerAt;  // bone positions (head and arms on the torso)
  Build torso, headMesh, arm, leg;
  std::vector<Part> parts;    // optional skin parts, on the head bone
};

// Fixed colours for parts and hammers, which a change of skin leaves alone.
Color C(const char* hex) { return Hex(hex); }

// Eyes facing +Z on a round head of radius r centred at c.
void CreatureEyes(MeshBuild& m, Vector3 c, float r) {
  // The sign s mirrors each piece in X, giving a left and a right copy. All offsets are fractions
  // of r, so the face keeps its proportions when the head size changes.
  for (float s : {-1.0f, 1.0f}) {
    // The eye's centre lies about 0.93 r from the head's centre, just under the surface, so only
    // its front bulges out.
    m.AddCell(Ball(r * 0.19f, 8, 6), c + Vector3{s * r * 0.38f, r * 0.12f, r * 0.84f}, kDark, {}, {1, 1.25f, 0.7f});
    // The shine sits at 0.33 r rather than 0.38 r, nearer the nose on both sides, and far enough
    // forward (0.97 r) to show in front of the flattened eye.
    m.AddCell(Ball(r * 0.07f, 6, 4), c + Vector3{s * r * 0.33f, r * 0.22f, r * 0.97f}, kWhite);
    m.AddCell(Ball(r * 0.2f, 8, 5), c + Vector3{s * r * 0.62f, -r * 0.2f, r * 0.68f}, kAccent, {}, {1, 0.6f, 0.4f});
  }
}

// The round family has no separate head shape: the pill in the torso mesh is the whole body, and
// the head bone carries just the visor and the optional parts.
Family Pod() {
  Family f;
  f.name = "Pod";
  f.rigScale = 1.0f;
  f.head = {0, 0.55f, 0};
  f.armL = {-0.5f, 0.25f, 0};
  f.armR = {0.5f, 0.25f, 0};
  f.legL = {-0.22f, -0.45f, 0};
  f.legR = {0.22f, -0.45f, 0};
  f.hammerAt = {0, -0.4f, 0.06f};
  f.torso = [](MeshBuild& m) {
    m.AddCell(Pill(0.52f, 1.5f, 14, 10), {0, 0.2f, 0}, kPrimary);
    // The front of the pack reaches z -0.41, inside the pill's radius of 0.52, so no gap shows
    // between pack and back.
    m.AddCell(Box({0.62f, 0.72f, 0.3f}), {0, 0.18f, -0.56f}, kSecondary);  // backpack
    // The pack's rear face is at -0.56 - 0.15 = -0.71 and the stripe reaches -0.74. Standing 0.03
    // proud keeps the two faces from sharing a plane and flickering.
    m.AddCell(Box({0.5f, 0.08f, 0.04f}), {0, 0.42f, -0.72f}, kAccent);
  };
  f.headMesh = [](MeshBuild& m) {
    m.AddCell(Ball(0.34f, 12, 8), {0, 0.05f, 0.34f}, kGlass, {}, {1.0f, 0.62f, 0.52f});
    m.AddCell(Ball(0.08f, 6, 4), {0.14f, 0.13f, 0.5f}, kWhite, {}, {1.4f, 0.7f, 0.5f});
  };
  f.arm = [](MeshBuild& m) { m.AddCell(Pill(0.13f, 0.48f, 8, 6), {0, -0.2f, 0}, kPrimary); };
  f.leg = [](MeshBuild& m) {
    m.AddCell(Tube(0.18f, 0.5f, 10), {0, -0.3f, 0}, kPrimary);
    m.AddCell(Box({0.36f, 0.1f, 0.42f}), {0, -0.5f, 0.04f}, kDark);
  };
  f.parts = {
      {"PartyHat", [](MeshBuild& m) {
         // The pieces lean 8 degrees together, so their X offsets grow with height to stay in
         // line: 0.04 for the band, 0.05 for the cone, 0.09 for the bobble.
         m.Add(Frustum(0.2f, 0.0f, 0.5f, 10), {0.05f, 0.62f, 0}, C("FF4FA0"), {0, 0, -8});
         m.Add(Tube(0.205f, 0.07f, 10), {0.04f, 0.42f, 0}, C("FFE14F"), {0, 0, -8});
         m.Add(Ball(0.07f, 6, 4), {0.09f, 0.88f, 0}, C("FFE14F"));
       }},
      {"Sprout", [](MeshBuild& m) {
         m.Add(Tube(0.025f, 0.3f, 6), {0, 0.55f, 0}, C("3F9A2A"));
         m.Add(Ball(0.14f, 8, 4), {0.11f, 0.72f, 0}, C("6FD63B"), {0, 0, -30}, {1.4f, 0.35f, 0.8f});
         m.Add(Ball(0.14f, 8, 4), {-0.11f, 0.72f, 0}, C("6FD63B"), {0, 0, 30}, {1.4f, 0.35f, 0.8f});
       }},
      {"Crown", [](MeshBuild& m) {
         m.Add(Tube(0.26f, 0.14f, 10), {0, 0.44f, 0}, C("FFC928"));
         for (int i = 0; i < 5; ++i) {
           // Five points at 72 degrees close the circle. Sine goes to X and cosine to Z, so point
           // 0 faces straight forward.
           float a = i * 72.0f * eng::Mathf::Deg2Rad;
           m.Add(Frustum(0.07f, 0, 0.18f, 6), {0.22f * std::sin(a), 0.59f, 0.22f * std::cos(a)}, C("FFC928"));
           m.Add(Ball(0.035f, 6, 4), {0.26f * std::sin(a), 0.45f, 0.26f * std::cos(a)}, C("E8383D"));
         }
       }},
      {"Headphones", [](MeshBuild& m) {
         m.Add(Box({1.16f, 0.08f, 0.12f}), {0, 0.46f, 0}, C("2B2B3A"));
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Tube(0.16f, 0.12f, 10), {s * 0.56f, 0.16f, 0}, C("2B2B3A"), {0, 0, 90});
           // The coloured pad is longer and set further out than the cup: its outer face is at
           // 0.58 + 0.07 = 0.65 against 0.56 + 0.06 = 0.62, so it shows 0.03 beyond the cup.
           m.Add(Tube(0.11f, 0.14f, 10), {s * 0.58f, 0.16f, 0}, C("FF4F6A"), {0, 0, 90});
         }
       }},
      {"TopHat", [](MeshBuild& m) {
         m.Add(Tube(0.36f, 0.05f, 12), {0, 0.42f, 0}, C("1E1E24"));
         m.Add(Tube(0.22f, 0.4f, 12), {0, 0.64f, 0}, C("1E1E24"));
         // The ribbon's radius of 0.225 is slightly more than the crown's 0.22; at equal radii the
         // two surfaces would fight for the same pixels.
         m.Add(Tube(0.225f, 0.07f, 12), {0, 0.49f, 0}, C("D93A3A"));
       }},
      {"Halo", [](MeshBuild& m) {
         // Twelve balls at 30 degree steps. Neighbours are about 0.135 apart and 0.12 wide, so the
         // ring reads as separate beads.
         for (int i = 0; i < 12; ++i) {
           float a = i * 30.0f * eng::Mathf::Deg2Rad;
           m.Add(Ball(0.06f, 6, 4), {0.26f * std::sin(a), 0.72f, 0.26f * std::cos(a)}, C("FFE98A"));
         }
       }},
  };
  return f;
}

// Boxes stacked from the hips: the torso box fills y 0 to 0.8, the head bone starts at 0.8 and the
// leg bones at 0. The arms are 0.22 wide and centred 0.4 out, which leaves 0.01 between them and
// the torso's side at 0.28.
Family Block() {
  Family f;
  f.name = "Block";
  f.rigScale = 1.0f;
  f.head = {0, 0.8f, 0};
  f.armL = {-0.4f, 0.74f, 0};
  f.armR = {0.4f, 0.74f, 0};
  f.legL = {-0.14f, 0, 0};
  f.legR = {0.14f, 0, 0};
  f.hammerAt = {0, -0.66f, 0.06f};
  f.torso = [](MeshBuild& m) {
    m.AddCell(Box({0.56f, 0.8f, 0.3f}), {0, 0.4f, 0}, kPrimary);
    // 0.02 wider and deeper than the torso, so the belt stands out 0.01 all round. The buckle in
    // turn reaches z 0.175, past the belt's front at 0.16.
    m.AddCell(Box({0.58f, 0.1f, 0.32f}), {0, 0.06f, 0}, kLight);  // belt
    m.AddCell(Box({0.1f, 0.08f, 0.02f}), {0, 0.06f, 0.165f}, kGlass);  // buckle
  };
  f.headMesh = [](MeshBuild& m) {
    m.AddCell(Box({0.52f, 0.52f, 0.52f}), {0, 0.26f, 0}, kSkin);
    // The cap is 0.55 wide on a 0.52 head and its top is at 0.55, above the skull's 0.52. Headgear
    // has to clear these larger sizes, not the head's own.
    m.AddCell(Box({0.55f, 0.14f, 0.55f}), {0, 0.48f, 0}, kSecondary);  // hair
    m.AddCell(Box({0.55f, 0.3f, 0.1f}), {0, 0.36f, -0.24f}, kSecondary);
    for (float s : {-1.0f, 1.0f}) {
      // The face is layered in small steps: the head's front is at 0.26, the eye white's at 0.275
      // and the pupil's at 0.285. Anything meant to cover the eyes must reach past 0.285.
      m.AddCell(Box({0.12f, 0.08f, 0.02f}), {s * 0.12f, 0.28f, 0.265f}, kWhite);
      m.AddCell(Box({0.06f, 0.08f, 0.02f}), {s * 0.09f, 0.28f, 0.275f}, kDark);
    }
    m.AddCell(Box({0.18f, 0.04f, 0.02f}), {0, 0.12f, 0.265f}, kDark);  // mouth
  };
  f.arm = [](MeshBuild& m) {
    // The sleeve ends at -0.2 - 0.23 = -0.43, exactly where the hand box begins (-0.58 + 0.15).
    // The hammer's mount at -0.66 falls inside that hand, so resize these together.
    m.AddCell(Box({0.22f, 0.46f, 0.24f}), {0, -0.2f, 0}, kPrimary);
    m.AddCell(Box({0.2f, 0.3f, 0.22f}), {0, -0.58f, 0}, kSkin);
  };
  f.leg = [](MeshBuild& m) {
    m.AddCell(Box({0.26f, 0.82f, 0.27f}), {0, -0.41f, 0}, kAccent);
    m.AddCell(Box({0.27f, 0.18f, 0.3f}), {0, -0.91f, 0.015f}, kDark);
  };
  // These nine stand in the same order as the nine Block rows of kSkins. WriteModelPrefab does no
  // pairing by name; it just lists the parts in this order.
  f.parts = {
      {"MinerHelmet", [](MeshBuild& m) {
         m.Add(Box({0.6f, 0.2f, 0.6f}), {0, 0.6f, 0}, C("FFC928"));
         m.Add(Box({0.64f, 0.05f, 0.7f}), {0, 0.5f, 0.04f}, C("E0A91B"));
         m.Add(Tube(0.08f, 0.08f, 8), {0, 0.6f, 0.32f}, C("FFF6C0"), {90, 0, 0});
       }},
      {"KnightHelmet", [](MeshBuild& m) {
         // Large enough to swallow the head and hair: it spans y -0.02 to 0.58 and reaches z 0.31,
         // beyond the pupils. The slit's front at 0.325 is then the visible face.
         m.Add(Box({0.62f, 0.6f, 0.62f}), {0, 0.28f, 0}, C("B7C0CC"));
         m.Add(Box({0.4f, 0.05f, 0.02f}), {0, 0.3f, 0.315f}, C("1E1E24"));
         m.Add(Box({0.08f, 0.26f, 0.5f}), {0, 0.68f, -0.04f}, C("D93A3A"));
       }},
      {"StrawHat", [](MeshBuild& m) {
         m.Add(Tube(0.55f, 0.04f, 12), {0, 0.54f, 0}, C("F2D27A"));
         m.Add(Tube(0.3f, 0.2f, 12), {0, 0.64f, 0}, C("F2D27A"));
         m.Add(Tube(0.305f, 0.06f, 12), {0, 0.57f, 0}, C("D94A3A"));
       }},
      {"PirateHat", [](MeshBuild& m) {
         m.Add(Box({0.8f, 0.16f, 0.5f}), {0, 0.6f, 0}, C("1E1E24"));
         m.Add(Box({0.5f, 0.16f, 0.4f}), {0, 0.72f, 0}, C("1E1E24"));
         m.Add(Box({0.12f, 0.1f, 0.02f}), {0, 0.62f, 0.255f}, C("FFFFFF"));
         // Its front is at 0.275 + 0.015 = 0.29, just past the pupil's 0.285, and its 0.14 by 0.12
         // face covers the 0.12 by 0.08 eye white behind it.
         m.Add(Box({0.14f, 0.12f, 0.03f}), {0.12f, 0.28f, 0.275f}, C("1E1E24"));  // eye patch
         m.Add(Box({0.55f, 0.03f, 0.56f}), {0, 0.36f, 0}, C("1E1E24"));
       }},
      {"NinjaBand", [](MeshBuild& m) {
         m.Add(Box({0.56f, 0.1f, 0.56f}), {0, 0.4f, 0}, C("D93A3A"));
         m.Add(Box({0.08f, 0.22f, 0.04f}), {0.08f, 0.3f, -0.3f}, C("D93A3A"), {0, 0, 25});
         // Covers y 0 to 0.2 with its front at 0.285, so the mouth, whose front is at 0.275,
         // disappears behind it.
         m.Add(Box({0.56f, 0.2f, 0.56f}), {0, 0.1f, 0.005f}, C("2A2A36"));  // mask
       }},
      {"ChefHat", [](MeshBuild& m) {
         m.Add(Tube(0.22f, 0.3f, 10), {0, 0.66f, 0}, C("FFFFFF"));
         m.Add(Ball(0.3f, 10, 6), {0, 0.86f, 0}, C("FFFFFF"), {}, {1, 0.6f, 1});
       }},
      {"Antenna", [](MeshBuild& m) {
         m.Add(Tube(0.025f, 0.3f, 6), {0, 0.66f, 0}, C("6A7888"));
         m.Add(Ball(0.07f, 8, 5), {0, 0.84f, 0}, C("FF3F3F"));
         for (float s : {-1.0f, 1.0f}) m.Add(Box({0.06f, 0.16f, 0.16f}), {s * 0.29f, 0.26f, 0}, C("6A7888"));
       }},
      {"WizardHat", [](MeshBuild& m) {
         m.Add(Tube(0.5f, 0.04f, 12), {0, 0.54f, 0}, C("3E2780"));
         m.Add(Frustum(0.3f, 0.02f, 0.7f, 12), {0, 0.9f, -0.04f}, C("5B3BB0"), {-10, 0, 0});
         m.Add(Ball(0.06f, 6, 4), {0.1f, 0.85f, 0.2f}, C("FFD23F"));
         m.Add(Box({0.4f, 0.3f, 0.08f}), {0, -0.02f, 0.28f}, C("E8E8F0"));  // beard
       }},
      {"SpaceHelmet", [](MeshBuild& m) {
         m.Add(Box({0.66f, 0.66f, 0.66f}), {0, 0.28f, -0.02f}, C("F0F2F6"));
         m.Add(Box({0.46f, 0.36f, 0.04f}), {0, 0.28f, 0.32f}, C("22324A"));
         m.Add(Box({0.12f, 0.06f, 0.02f}), {-0.12f, 0.38f, 0.345f}, C("9FD8F0"));
       }},
  };
  return f;
}

// Animals share this body and differ by their head parts, which also supply tails, wings and
// stripes.
Family Creature() {
  Family f;
  f.name = "Creature";
  f.rigScale = 0.8f;
  f.head = {0, 0.5f, 0};
  f.armL = {-0.52f, 0.18f, 0.05f};
  f.armR = {0.52f, 0.18f, 0.05f};
  f.legL = {-0.24f, -0.45f, 0};
  f.legR = {0.24f, -0.45f, 0};
  f.hammerAt = {0, -0.3f, 0.1f};
  f.torso = [](MeshBuild& m) {
    m.AddCell(Ball(0.56f, 12, 8), {0, 0.02f, 0}, kPrimary, {}, {1, 0.95f, 0.92f});
    m.AddCell(Ball(0.34f, 10, 6), {0, 0.06f, 0.37f}, kLight, {}, {1, 1.0f, 0.5f});
  };
  f.headMesh = [](MeshBuild& m) {
    Vector3 c{0, 0.42f, 0.02f};
    m.AddCell(Ball(0.58f, 14, 9), c, kPrimary);
    // The muzzle's front reaches about 0.46 + 0.22 * 0.7 = 0.61 from the head's centre, the same
    // depth as the nose's centre, so half of the nose stands out.
    m.AddCell(Ball(0.22f, 10, 6), c + Vector3{0, -0.17f, 0.46f}, kLight, {}, {1.2f, 0.8f, 0.7f});
    m.AddCell(Ball(0.06f, 6, 4), c + Vector3{0, -0.07f, 0.61f}, kDark, {}, {1.3f, 0.9f, 0.8f});
    // The centre and radius must be those of the head ball above, or the eyes sink in or float
    // off.
    CreatureEyes(m, c, 0.58f);
  };
  f.arm = [](MeshBuild& m) { m.AddCell(Ball(0.15f, 8, 6), {0, -0.14f, 0}, kPrimary, {}, {1, 1.5f, 1}); };
  f.leg = [](MeshBuild& m) { m.AddCell(Ball(0.2f, 10, 6), {0, -0.38f, 0.08f}, kSecondary, {}, {1, 0.6f, 1.35f}); };
  // The head ball's crown is at 0.42 + 0.58 = 1.0, so this anchor lies 0.1 inside it and ears
  // placed here are rooted in the head. The callbacks capture it by value because they run after
  // this function has returned; a reference would dangle.
  const Vector3 top{0, 0.9f, 0};
  f.parts = {
      {"FoxEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) {
           // Multiplying the tilt by s as well as the X offset makes both ears lean outwards. The
           // smaller dark cone sits 0.06 further forward to show as the inner ear.
           m.Add(Frustum(0.17f, 0, 0.42f, 4), top + Vector3{s * 0.3f, 0.05f, 0}, C("FF8A2A"), {0, 45, s * -18});
           m.Add(Frustum(0.09f, 0, 0.28f, 4), top + Vector3{s * 0.3f, 0.02f, 0.06f}, C("2A1A14"), {0, 45, s * -18});
         }
         // The tail belongs to a head part, so its position is relative to the head bone at y 0.5:
         // -0.75 here is -0.25 on the torso. It also follows the head when that bone turns.
         m.Add(Ball(0.22f, 8, 6), {0, -0.75f, -0.75f}, C("FF8A2A"), {40, 0, 0}, {1, 2.0f, 1});
         m.Add(Ball(0.14f, 8, 5), {0, -0.4f, -1.05f}, C("FFF1DE"), {40, 0, 0});
       }},
      {"PupEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f})
           m.Add(Ball(0.2f, 8, 6), top + Vector3{s * 0.52f, -0.32f, 0}, C("4E8A34"), {0, 0, s * 20}, {0.6f, 1.6f, 0.9f});
         // A leaf on the crown, flattened to 0.4 of its height.
         m.Add(Ball(0.12f, 8, 4), top + Vector3{0, 0.05f, 0.1f}, C("6FD63B"), {0, 0, 0}, {1.5f, 0.4f, 1});
       }},
      {"OtterEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) m.Add(Ball(0.12f, 8, 5), top + Vector3{s * 0.42f, -0.1f, 0}, C("5E3E28"), {}, {1, 1, 0.6f});
         m.Add(Ball(0.24f, 8, 5), {0, -0.85f, -0.7f}, C("5E3E28"), {60, 0, 0}, {1, 2.2f, 0.5f});
         for (float s : {-1.0f, 1.0f}) m.Add(Box({0.2f, 0.015f, 0.015f}), top + Vector3{s * 0.3f, -0.52f, 0.56f}, C("F2D9B8"), {0, 0, s * 8});
       }},
      {"BearEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Ball(0.16f, 8, 6), top + Vector3{s * 0.38f, -0.02f, 0}, C("6A5A4C"), {}, {1, 1, 0.7f});
           m.Add(Ball(0.08f, 6, 4), top + Vector3{s * 0.38f, -0.02f, 0.08f}, C("D8CCBE"), {}, {1, 1, 0.5f});
         }
       }},
      {"OwlTufts", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f})
           m.Add(Frustum(0.12f, 0, 0.34f, 5), top + Vector3{s * 0.34f, 0.02f, 0}, C("4F8FC0"), {0, 0, s * -30});
         // Turned 100 degrees about X, the cone's tip points forward and slightly down, as a beak.
         m.Add(Frustum(0.07f, 0, 0.16f, 5), {0, 0.27f, 0.66f}, C("FFB83F"), {100, 0, 0});
         for (float s : {-1.0f, 1.0f})
           m.Add(Ball(0.2f, 8, 5), {s * 0.5f, -0.55f, -0.1f}, C("4F8FC0"), {0, 0, s * 15}, {0.4f, 1.4f, 1.1f});
       }},
      {"CatEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Frustum(0.17f, 0, 0.32f, 3), top + Vector3{s * 0.32f, 0.0f, 0}, C("3A3A4A"), {0, 0, s * -20});
           m.Add(Box({0.2f, 0.02f, 0.02f}), {s * 0.42f, 0.32f, 0.55f}, C("2A2A3A"), {0, 0, s * 10});
         }
         m.Add(Tube(0.05f, 0.7f, 6), {0.2f, -0.7f, -0.7f}, C("FFD23F"), {50, 0, 20});
         // Centred about 0.584 from the head's centre, right at the 0.58 surface, and tipped back
         // 35 degrees to follow the forehead's slope. Half of its thickness stays visible.
         m.Add(Box({0.14f, 0.22f, 0.05f}), {0, 0.78f, 0.48f}, C("3A3A4A"), {-35, 0, 0});  // lightning flash
       }},
      {"BunnyEars", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) {
           // Stretched to a half height of 0.14 * 3.2 = 0.45 around y 1.28, so the foot of the ear
           // is at 0.83, well inside the head.
           m.Add(Ball(0.14f, 8, 6), top + Vector3{s * 0.2f, 0.38f, -0.04f}, C("D8C8F8"), {0, 0, s * -10}, {0.8f, 3.2f, 0.6f});
           m.Add(Ball(0.08f, 6, 5), top + Vector3{s * 0.2f, 0.38f, 0.02f}, C("FF9AC8"), {0, 0, s * -10}, {0.7f, 3.5f, 0.4f});
         }
         m.Add(Ball(0.16f, 8, 5), {0, -0.85f, -0.55f}, C("FFFFFF"));
       }},
      {"BeeWings", [top](MeshBuild& m) {
         for (float s : {-1.0f, 1.0f}) {
           m.Add(Tube(0.02f, 0.32f, 5), top + Vector3{s * 0.16f, 0.12f, 0.1f}, C("2A2420"), {0, 0, s * -25});
           m.Add(Ball(0.06f, 6, 4), top + Vector3{s * 0.24f, 0.27f, 0.1f}, C("2A2420"));
           m.Add(Ball(0.3f, 10, 5), {s * 0.48f, -0.35f, -0.55f}, C("DFF6FF"), {0, s * 30, s * 30}, {1.2f, 0.7f, 0.15f});
         }
         // At y -0.1 on the torso, where the belly ball has narrowed to less than its full 0.56. A
         // tube of radius 0.56 therefore shows as a band around both fur and belly patch.
         m.Add(Tube(0.56f, 0.12f, 12), {0, -0.6f, 0}, C("2A2420"));  // a stripe round the belly
       }},
  };
  return f;
}

// Has no optional parts, so its prefab gets an empty skinObject list, and WriteCharacters makes it
// in hider form alone.
Family Baby() {
  Family f;
  f.name = "Baby";
  f.rigScale = 0.72f;
  f.head = {0, 0.42f, 0};
  f.armL = {-0.45f, 0.22f, 0};
  f.armR = {0.45f, 0.22f, 0};
  f.legL = {-0.2f, -0.4f, 0};
  f.legR = {0.2f, -0.4f, 0};
  f.hammerAt = {0, -0.36f, 0.08f};
  f.torso = [](MeshBuild& m) {
    m.AddCell(Ball(0.48f, 12, 8), {0, 0.08f, 0}, kPrimary, {}, {1, 1.05f, 0.9f});
    m.AddCell(Ball(0.47f, 12, 6), {0, -0.25f, 0}, kWhite, {}, {1.02f, 0.6f, 0.92f});  // nappy
    m.AddCell(Ball(0.08f, 6, 4), {0, 0.28f, 0.42f}, kGlass);  // a button
  };
  f.headMesh = [](MeshBuild& m) {
    Vector3 c{0, 0.5f, 0};
    m.AddCell(Ball(0.62f, 14, 9), c, kSkin);
    // Slightly larger than the head but moved back by 0.06. Before the tilt its front is at 0.548
    // against the face's 0.62, while its sides at 0.653 cover the head's 0.62, which leaves just
    // the face open.
    m.AddCell(Ball(0.64f, 14, 6), c + Vector3{0, 0.1f, -0.06f}, kGlass, {-15, 0, 0}, {1.02f, 0.9f, 0.95f});  // bonnet
    m.AddCell(Ball(0.12f, 8, 5), c + Vector3{0, 0.62f, -0.05f}, kGlass);  // pompom
    m.AddCell(Ball(0.1f, 8, 5), c + Vector3{0.02f, 0.3f, 0.52f}, kSecondary, {0, 0, 30}, {1.3f, 0.7f, 0.6f});  // curl
    for (float s : {-1.0f, 1.0f}) {
      m.AddCell(Ball(0.1f, 8, 6), c + Vector3{s * 0.22f, 0.02f, 0.54f}, kDark, {}, {1, 1.2f, 0.6f});
      m.AddCell(Ball(0.035f, 6, 4), c + Vector3{s * 0.19f, 0.07f, 0.6f}, kWhite);
      m.AddCell(Ball(0.12f, 8, 4), c + Vector3{s * 0.38f, -0.16f, 0.45f}, kLight, {}, {1, 0.6f, 0.4f});
    }
    m.AddCell(Tube(0.13f, 0.05f, 10), c + Vector3{0, -0.2f, 0.6f}, kAccent, {90, 0, 0});  // pacifier
    m.AddCell(Ball(0.07f, 6, 4), c + Vector3{0, -0.2f, 0.66f}, kAccent);
  };
  f.arm = [](MeshBuild& m) {
    m.AddCell(Ball(0.14f, 8, 6), {0, -0.14f, 0}, kPrimary, {}, {1, 1.6f, 1});
    m.AddCell(Ball(0.1f, 8, 5), {0, -0.34f, 0}, kSkin);
  };
  f.leg = [](MeshBuild& m) { m.AddCell(Ball(0.18f, 10, 6), {0, -0.44f, 0.06f}, kSkin, {}, {1, 0.7f, 1.3f}); };
  return f;
}

// ---- hammers -----------------------------------------------------------------------------

// Hammer variants by the hammer row's ObjectId, held in the right hand: the handle points
// forward from the fist, the head sits across its far end.
std::vector<Part> Hammers() {
  // The tube is turned 90 degrees about X to lie along Z. The default length runs from -0.12
  // behind the fist to 0.83, ending inside a head centred near 0.86. The callbacks below copy this
  // helper, since they outlive the call to Hammers.
  auto handle = [](MeshBuild& m, Color c, float len = 0.95f) {
    m.Add(Tube(0.055f, len, 8), {0, 0, len * 0.5f - 0.12f}, c, {90, 0, 0});
  };
  return {
      {"WoodenMallet", [handle](MeshBuild& m) {
         handle(m, C("A8743F"));
         // Left unturned, the tube keeps its upright axis and so crosses the handle at right
         // angles.
         m.Add(Tube(0.2f, 0.55f, 10), {0, 0, 0.86f}, C("C8925A"));
         for (float s : {-1.0f, 1.0f}) m.Add(Tube(0.205f, 0.05f, 10), {0, s * 0.2f, 0.86f}, C("7A5230"));
       }},
      {"SqueakyHammer", [handle](MeshBuild& m) {
         handle(m, C("FFD23F"));
         m.Add(Tube(0.22f, 0.5f, 12), {0, 0, 0.86f}, C("E8383D"));
         for (float s : {-1.0f, 1.0f}) m.Add(Tube(0.24f, 0.12f, 12), {0, s * 0.3f, 0.86f}, C("FFD23F"));
       }},
      {"IronSledge", [handle](MeshBuild& m) {
         // The longer handle ends at 1.1 - 0.12 = 0.98, the centre of this head, which is set
         // further out to match.
         handle(m, C("6B4A2A"), 1.1f);
         m.Add(Box({0.3f, 0.62f, 0.3f}), {0, 0, 0.98f}, C("5A6068"));
         m.Add(Box({0.32f, 0.08f, 0.32f}), {0, 0.27f, 0.98f}, C("3A4048"));
         m.Add(Box({0.32f, 0.08f, 0.32f}), {0, -0.27f, 0.98f}, C("3A4048"));
       }},
      {"CandyHammer", [](MeshBuild& m) {
         // Six pieces 0.16 long at 0.16 steps meet end to end from -0.13 to 0.83, nearly the span
         // of the shared handle; i % 2 alternates the stripes.
         for (int i = 0; i < 6; ++i)
           m.Add(Tube(0.06f, 0.16f, 8), {0, 0, -0.05f + i * 0.16f}, C(i % 2 ? "FFFFFF" : "FF4F7A"), {90, 0, 0});
         m.Add(Ball(0.3f, 12, 8), {0, 0, 0.95f}, C("FF7AC2"), {}, {1, 1, 0.7f});
         m.Add(Ball(0.2f, 10, 6), {0, 0, 1.0f}, C("FFFFFF"), {}, {1, 1, 0.7f});
         m.Add(Ball(0.1f, 8, 5), {0, 0, 1.06f}, C("3FC1C9"), {}, {1, 1, 0.7f});
       }},
      {"FrostHammer", [handle](MeshBuild& m) {
         handle(m, C("4F8FC0"));
         m.Add(Box({0.28f, 0.5f, 0.28f}), {0, 0, 0.86f}, C("9FE8FF"), {0, 45, 0});
         // The spike's base is at 0.38 - 0.15 = 0.23, sunk 0.02 into the block that ends at 0.25.
         // The lower one is the same shape flipped by 180 degrees.
         m.Add(Frustum(0.16f, 0, 0.3f, 4), {0, 0.38f, 0.86f}, C("DFF8FF"), {0, 45, 0});
         m.Add(Frustum(0.16f, 0, 0.3f, 4), {0, -0.38f, 0.86f}, C("DFF8FF"), {180, 45, 0});
       }},
      {"ThunderHammer", [handle](MeshBuild& m) {
         handle(m, C("3A3A4A"));
         m.Add(Box({0.36f, 0.66f, 0.34f}), {0, 0, 0.88f}, C("5B6BE0"));
         // 0.36 deep in a head 0.34 deep, so the flash shows by 0.01 on both the front and the
         // back. Two slanted pieces, offset from each other, form the zigzag.
         m.Add(Box({0.1f, 0.3f, 0.36f}), {0.02f, 0.08f, 0.88f}, C("FFE14F"), {0, 0, 25});
         m.Add(Box({0.1f, 0.3f, 0.36f}), {-0.02f, -0.12f, 0.88f}, C("FFE14F"), {0, 0, 25});
       }},
      {"GoldenHammer", [handle](MeshBuild& m) {
         handle(m, C("8A5A1E"));
         m.Add(Tube(0.22f, 0.62f, 8), {0, 0, 0.88f}, C("FFC928"));
         for (float s : {-1.0f, 1.0f}) m.Add(Tube(0.25f, 0.07f, 8), {0, s * 0.31f, 0.88f}, C("E0A010"));
         m.Add(Ball(0.07f, 6, 4), {0, 0, 1.1f}, C("E8383D"));
       }},
      {"PillowHammer", [handle](MeshBuild& m) {
         handle(m, C("FF9AC8"));
         m.Add(Box({0.5f, 0.7f, 0.4f}), {0, 0, 0.9f}, C("FFFFFF"));
         // Its half sizes of 0.27, 0.375 and 0.225 pass the box's 0.25, 0.35 and 0.2 by a little,
         // which makes each side of the pillow bulge in the middle.
         m.Add(Ball(0.3f, 10, 6), {0, 0, 0.9f}, C("F4F0FF"), {}, {0.9f, 1.25f, 0.75f});
         m.Add(Box({0.52f, 0.08f, 0.42f}), {0, 0, 0.9f}, C("8FD3FF"));
       }},
  };
}

// ---- prefabs -----------------------------------------------------------------------------

ordered_json Node(const std::string& name, Vector3 pos) {
  ordered_json n;
  n["name"] = name;
  // Written only when it is not zero; callers pass {} for nodes that sit at their parent's origin.
  // Three bare numbers in braces become a JSON array.
  if (!(pos == Vector3{})) n["position"] = {pos.x, pos.y, pos.z};
  return n;
}

ordered_json Renderer(const std::string& mesh, const std::string& material) {
  // The JSON library turns a braced list of string-led pairs into an object, and ordered_json
  // keeps the keys in this order.
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
}

// Starts from an empty builder each time, so no geometry leaks from one mesh into the next.
void Mesh(const std::filesystem::path& out, const std::string& path, const Build& b) {
  MeshBuild m;
  b(m);
  m.Write(out, path);
}

// The model prefab of one family in one form; every body part wears the family's first
// skin until a set-up dresses it.
void WriteModelPrefab(const std::filesystem::path& out, const Family& f, bool hider, const std::string& firstSkin,
                      size_t hammerCount) {
  const std::string meshes = std::string("Meshes/Characters/") + f.name + "/";
  const std::string skinMat = "Materials/Skins/" + firstSkin;
  // Makes a node for a bone and dresses it with the family's mesh in the first skin's material;
  // with a null mesh it stays a bare node.
  auto bone = [&](const char* name, Vector3 pos, const char* mesh) {
    ordered_json n = Node(name, pos);
    if (mesh) n["components"] = ordered_json::array({Renderer(meshes + mesh, skinMat)});
    return n;
  };
  ordered_json head = bone("Head", f.head, "Head");
  ordered_json partNodes = ordered_json::array();
  ordered_json skinPaths = ordered_json::array();
  // The index goes into the node's name and is also its place in skinPaths. Inserting or
  // reordering parts shifts both for all later ones, so append when the existing numbers must
  // hold.
  for (size_t i = 0; i < f.parts.size(); ++i) {
    ordered_json p = Node(std::string("Part") + std::to_string(i) + "_" + f.parts[i].name, {});
    // Parts and hammers are all written switched off, so a fresh model shows a bare head and an
    // empty hand.
    p["active"] = false;
    p["components"] = ordered_json::array({Renderer(meshes + "Parts/" + f.parts[i].name, "Materials/Models/Part")});
    partNodes.push_back(p);
    skinPaths.push_back("Rig/Body/Torso/Head/" + p["name"].get<std::string>());
  }
  // Skipped for a family without parts, so the head gets no empty children key.
  if (!partNodes.empty()) head["children"] = partNodes;

  ordered_json rack = Node("Hammers", f.hammerAt);
  // Tipped down a little: the swing's impact pose then brings the head down in front.
  rack["rotation"] = {30, 0, 0};
  ordered_json hammerPaths = ordered_json::array();
  std::vector<Part> hammers = Hammers();
  // Names are taken from the list just built without a bounds check, so hammerCount must not
  // exceed its size. WriteCharacters passes the size of the same list.
  for (size_t i = 0; i < hammerCount; ++i) {
    ordered_json h = Node("H" + std::to_string(i) + "_" + hammers[i].name, {});
    h["active"] = false;
    h["components"] = ordered_json::array({Renderer(std::string("Meshes/Hammers/") + hammers[i].name, "Materials/Models/Hammer")});
    // The first push_back turns the missing value into an array; with a count of zero the key
    // would hold null.
    rack["children"].push_back(h);
    hammerPaths.push_back("Rig/Body/Torso/ArmR/Hammers/" + h["name"].get<std::string>());
  }
  ordered_json armR = bone("ArmR", f.armR, "Arm");
  // Assigning JSON copies it, so the tree is built from the leaves up. A change made to rack after
  // this line would not reach the prefab.
  armR["children"] = ordered_json::array({rack});
  ordered_json armL = bone("ArmL", f.armL, "Arm");

  ordered_json torso = bone("Torso", {}, "Torso");
  torso["children"] = ordered_json::array({head, armL, armR});
  // The rig's origin is ground level and the body hangs 1 above it. Soles match that height: Pod's
  // are at -0.45 - 0.55 = -1 and Block's at 0 - 1 = -1. Change this or a leg length alone and
  // those feet sink or float.
  ordered_json body = Node("Body", {0, 1, 0});
  // The legs are siblings of the torso, not its children, so bending or turning the torso leaves
  // them in place.
  body["children"] = ordered_json::array({torso, bone("LegL", f.legL, "Leg"), bone("LegR", f.legR, "Leg")});

  // For Creature the scale works out at 0.8 / 46, about 0.0174, so a set-up scale of 46 leaves it
  // at 0.8 of the authored size.
  ordered_json rig = Node("Rig", {});
  // Authored at 1/46 so the models' uniform set-up scale brings them to size.
  rig["scale"] = f.rigScale / 46.0f;
  rig["components"] = ordered_json::array(
      {{{"type", "Animator"}, {"controller", hider ? "Animations/Hider" : "Animations/Seeker"}}});
  rig["children"] = ordered_json::array({body});

  // These paths start below the prefab's root and must spell the node names used above. The torso
  // is named under render and the other five skinned meshes under bodyRenderers, so together they
  // cover the whole body.
  ordered_json model{{"type", hider ? "HiderAnimModelControllerTolvik" : "SeekerAnimModelControllerTolvik"},
                     {"animator", "Rig"},
                     {"render", "Rig/Body/Torso"},
                     {"bodyRenderers", {"Rig/Body/Torso/Head", "Rig/Body/Torso/ArmL", "Rig/Body/Torso/ArmR",
                                        "Rig/Body/LegL", "Rig/Body/LegR"}},
                     {"skinObject", skinPaths},
                     {"hammerObject", hammerPaths}};
  // Left out of the seeker form altogether instead of being written empty.
  if (hider) model["transparentMat"] = "Materials/Models/SeeThrough";
  // The root's name is also the file's name, for example HiderPod in HiderPod.json.
  ordered_json root = Node(std::string(hider ? "Hider" : "Seeker") + f.name, {});
  root["components"] = ordered_json::array({model});
  root["children"] = ordered_json::array({rig});
  WriteText(out, std::string("Prefabs/Models/") + (hider ? "Hider" : "Seeker") + f.name + ".json",
            ordered_json{{"root", root}}.dump(1) + "\n");
}

}  // namespace

void WriteCharacters(const std::filesystem::path& out) {
  for (const Skin& s : kSkins) {
    std::vector<Color> cells;
    // Keeps the table's order, which is what ties a colour to its cell.
    for (const char* c : s.cells) cells.push_back(Hex(c));
    WritePalette(out, std::string("Textures/Skins/") + s.name, cells);
    WriteText(out, std::string("Materials/Skins/") + s.name + ".json",
              ordered_json{{"baseMap", std::string("Textures/Skins/") + s.name}, {"shininess", 0.25}}.dump() + "\n");
  }
  // White leaves the parts' and hammers' own colours untinted; the newline is a second literal
  // joined to the raw string.
  WriteText(out, "Materials/Models/Part.json", R"({"color": "#FFFFFF", "shininess": 0.2})" "\n");
  WriteText(out, "Materials/Models/Hammer.json", R"({"color": "#FFFFFF", "shininess": 0.45})" "\n");
  // The protected hider's look: its own texture, half see-through, faintly glowing.
  WriteText(out, "Materials/Models/SeeThrough.json",
            R"({"color": [1, 1, 1, 0.45], "renderMode": "Fade", "emissionColor": "#303848", "shininess": 0.3})" "\n");
  WriteText(out, "Materials/Models/Shadow.json",
            R"({"color": [0.6, 0.85, 1.0, 0.5], "renderMode": "Fade", "emissionColor": "#5070A0", "unlit": true})" "\n");

  // Hammer meshes are written once and shared by all the prefabs. The list's size also goes to
  // WriteModelPrefab, so the hammer nodes and the mesh files stay in step.
  std::vector<Part> hammers = Hammers();
  for (const Part& h : hammers) Mesh(out, std::string("Meshes/Hammers/") + h.name, h.build);

  // The seeker flag decides whether a second prefab is written; the hider form is made for all
  // families.
  struct Form {
    Family family;
    const char* firstSkin;
    bool seeker;
  };
  // Gives seven prefabs: hider and seeker for three families, plus the baby as a hider. The list
  // lives until the loop ends, so holding references into it is fine.
  for (const Form& fm : {Form{Pod(), "CherryPod", true}, Form{Block(), "BlockyMiner", true},
                         Form{Creature(), "EmberFox", true}, Form{Baby(), "BabyBoo", false}}) {
    const Family& f = fm.family;
    const std::string base = std::string("Meshes/Characters/") + f.name + "/";
    Mesh(out, base + "Torso", f.torso);
    Mesh(out, base + "Head", f.headMesh);
    Mesh(out, base + "Arm", f.arm);
    Mesh(out, base + "Leg", f.leg);
    // The Parts folder keeps a part's name from clashing with Torso, Head, Arm or Leg, and
    // WriteModelPrefab spells the same folder.
    for (const Part& p : f.parts) Mesh(out, base + "Parts/" + p.name, p.build);
    WriteModelPrefab(out, f, true, fm.firstSkin, hammers.size());
    if (fm.seeker) WriteModelPrefab(out, f, false, fm.firstSkin, hammers.size());
  }
}

}  // namespace modelgen
