#pragma once
// Loading of render assets from content. Registered on the world's resources by the render
// module:
//   Mesh      "box" / "sphere" / "cylinder" / "capsule" / "plane" / "quad", or a path to
//             an .obj or a .json mesh (raw arrays or parts built from primitives)
//   Material  a .json material
//   Texture   a .png / .jpg image
//
// JSON mesh:   { "vertices": [[x,y,z]…], "triangles": [i…], "normals"?, "uv"?, "colors"? }
//          or  { "parts": [ { "primitive": "box", "size": [x,y,z], "position": [x,y,z],
//                             "rotation": [ex,ey,ez], "scale": [x,y,z], "color": … } … ] }
//              (sphere / cylinder / capsule parts take "radius", "height", "segments")
// Material:    { "color": …, "baseMap": "Textures/Wood", "baseMapScale": [x,y],
//                "emissionMap": …, "emissionColor": …, "renderMode": "Opaque" | "Fade",
//                "unlit": false, "doubleSided": false, "receiveFog": true, "shininess": 0 }
#include <memory>

namespace eng {

class JsonNode;
class Material;
class Mesh;
class Resources;

void RegisterRenderLoaders(Resources& res);
std::shared_ptr<Material> ParseMaterial(const JsonNode& node, Resources& res);
std::shared_ptr<Mesh> BuildMeshFromJson(const JsonNode& node, Resources& res);
// A plain white lit material shared by renderers that have none.
const std::shared_ptr<Material>& DefaultMaterial();

}  // namespace eng
