#pragma once

#include "engine/render/Mesh.h"

namespace engine {

// Procedural meshes for the game's look, centred on the origin, y up, with unit normals, UVs and
// clockwise-from-outside front faces (see Mesh). Callable any time; each call builds a new mesh
// (MeshLibrary keeps one shared copy of each default shape). Sizes below are the defaults.

// A cube of edge `size`; hard edges (4 vertices per face).
Mesh MakeBox(float size = 1.0f);
// A flat square of edge `size` in the xz plane facing +y, split into subdivisions² quads.
Mesh MakePlane(float size = 1.0f, int subdivisions = 1);
// A sphere of radius 0.5 with `segments` around and `rings` from pole to pole.
Mesh MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// An upright cylinder of radius 0.5 and height 1, with flat caps.
Mesh MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
// An upright capsule of radius 0.5 and total height 2 (a height below 2 × radius is raised to it).
Mesh MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 16);
// An upright cone of base radius 0.5 and height 1, apex up, with a flat base.
Mesh MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);

}  // namespace engine
