/*
 * Poses a simple figure inside a mesh's bounds. PoseFor turns a motion and phase into angles and
 * an offset; PoseFigure derives the proportions from the mesh's height and width, builds one body
 * matrix that leans the figure about its feet, and applies it to each part's own placement. Matrix
 * products act from right to left, so the rightmost factor meets the shape first.
 */
#include "engine/render/FigurePose.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Mat4 Translate(const Vec3& offset) {
    return glm::translate(Mat4(1.0f), offset);
}
Mat4 Scale(const Vec3& factors) {
    return glm::scale(Mat4(1.0f), factors);
}
Mat4 RotateX(float degrees) {
    return glm::rotate(Mat4(1.0f), glm::radians(degrees), Vec3(1, 0, 0));
}
Mat4 RotateZ(float degrees) {
    return glm::rotate(Mat4(1.0f), glm::radians(degrees), Vec3(0, 0, 1));
}

// Angles in degrees about x (positive swings a hanging limb backwards, tips the body forwards).
struct Pose {
    float lean = 0.0f;
    Vec3 offset{0.0f};  // of the whole figure, in units of the mesh height
    float leftLeg = 0.0f;
    float rightLeg = 0.0f;
    float leftArm = 0.0f;
    float rightArm = 0.0f;
    float armSpread = 8.0f;  // outwards about z
};

// widthOverHeight places a fallen figure on the ground: it lies on its front, half its width deep.
Pose PoseFor(PoseMotion motion, float phase, float widthOverHeight) {
    Pose pose;
    // A full sine wave, zero at phases 0 and 1, so looping motions join without a jump.
    const float cycle = std::sin(glm::two_pi<float>() * phase);
    // Half a sine wave, 0 to 1 and back to 0; the clamp keeps it from turning negative past the
    // end.
    const float arc = std::sin(glm::pi<float>() * std::clamp(phase, 0.0f, 1.0f));
    switch (motion) {
        case PoseMotion::Run:
            pose.lean = 10.0f;
            // The absolute value makes the body rise twice per cycle, once for each stride.
            pose.offset.y = 0.04f * std::abs(cycle);
            pose.leftLeg = 35.0f * cycle;
            pose.rightLeg = -35.0f * cycle;
            pose.leftArm = -30.0f * cycle;
            pose.rightArm = 30.0f * cycle;
            break;
        case PoseMotion::Attack:
            pose.lean = 25.0f * arc;
            pose.offset.z = 0.12f * arc;
            pose.leftLeg = -25.0f * arc;
            pose.rightLeg = 20.0f * arc;
            // The arms are already 40 degrees forward at the start and reach 100 at mid-phase.
            pose.leftArm = pose.rightArm = -(40.0f + 60.0f * arc);
            break;
        case PoseMotion::Fall: {
            const float p = std::clamp(phase, 0.0f, 1.0f);
            pose.lean = 90.0f * p * p;                       // accelerates like a fall
            // PoseFigure multiplies this by the height, leaving 0.4 of the width: half the depth
            // of a torso drawn at 0.8 of its size.
            pose.offset.y = 0.4f * widthOverHeight * p * p;  // lie on the ground, not in it
            pose.leftArm = pose.rightArm = -160.0f * std::min(1.0f, 2.0f * p);
            pose.leftLeg = 10.0f * p;
            pose.rightLeg = -10.0f * p;
            pose.armSpread = 8.0f + 20.0f * p;
            break;
        }
        case PoseMotion::Idle:
            pose.leftArm = 5.0f * cycle;
            pose.rightArm = -5.0f * cycle;
            break;
        case PoseMotion::None:
        case PoseMotion::Pulse:
            break;
    }
    return pose;
}

// A limb hanging from its joint, swung about x then spread about z.
Mat4 Limb(const Vec3& joint, float length, float thickness, float swing, float spread) {
    // The capsule is 2 high, so half the length scales it to fit. Lowering it by the same half
    // puts its top at the joint before it turns: a length of 0.8 spans -0.8 to 0.
    return Translate(joint) * RotateZ(spread) * RotateX(swing) * Translate({0.0f, -length * 0.5f, 0.0f}) *
           Scale({thickness, length * 0.5f, thickness});
}

}  // namespace

float MotionPhase(float normalizedTime, bool loop) {
    // Also catches NaN and infinity, which would otherwise spread into the matrices.
    if (!std::isfinite(normalizedTime) || normalizedTime <= 0.0f) return 0.0f;
    if (!loop) return std::min(normalizedTime, 1.0f);
    return normalizedTime - std::floor(normalizedTime);
}

float PulseScale(float phase) {
    const float p = std::clamp(phase, 0.0f, 1.0f);
    return 1.0f + (kPulseScale - 1.0f) * std::sin(glm::pi<float>() * p);
}

void PoseFigure(const Bounds& meshBounds, PoseMotion motion, float phase, FigureParts& parts) {
    // Empty bounds fall back to the size of the unit capsule.
    const Vec3 size = meshBounds.empty ? Vec3(1.0f, 2.0f, 1.0f) : meshBounds.size();
    const Vec3 centre = meshBounds.empty ? Vec3(0.0f) : meshBounds.center();
    // The floor keeps a flat mesh from causing a division by zero in w / h.
    const float h = std::max(size.y, 1e-4f);
    const float w = std::max({size.x, size.z, 1e-4f});
    const float y0 = centre.y - h * 0.5f;
    const Vec3 feet(centre.x, y0, centre.z);

    const Pose pose = PoseFor(motion, phase, w / h);
    // Moves the feet to the origin, leans, then moves back with the offset scaled to the mesh
    // height.
    const Mat4 body = Translate(feet + pose.offset * h) * RotateX(pose.lean) * Translate(-feet);

    // Hip height equals leg length, so a straight leg just reaches the feet.
    const float hipY = y0 + 0.40f * h;
    const float shoulderY = y0 + 0.74f * h;
    const float legThickness = 0.24f * w;
    const float armThickness = 0.18f * w;
    // The torso is 0.4 w to each side; half an arm more sets the arm against it.
    const float shoulderX = 0.4f * w + armThickness * 0.5f;
    const float head = std::min(0.5f * w, 0.24f * h);

    // The torso: the unit capsule fitted to the bounds, then squeezed into the part above the hips.
    const Mat4 fitted = Translate(centre) * Scale({size.x, size.y * 0.5f, size.z});
    // The squeezed torso spans 0.36 to 0.80 of the height, overlapping the legs so no gap shows at
    // the hips.
    parts[0] = {FigureMesh::Torso,
                body * Translate({centre.x, y0 + 0.36f * h, centre.z}) * Scale({0.8f, 0.44f, 0.8f}) *
                    Translate(-feet) * fitted,
                1.0f};
    parts[1] = {FigureMesh::Head,
                body * Translate({centre.x, y0 + h - head * 0.5f, centre.z}) * Scale(Vec3(head)), 1.1f};
    parts[2] = {
        FigureMesh::Limb,
        body * Limb({centre.x - 0.17f * w, hipY, centre.z}, 0.40f * h, legThickness, pose.leftLeg, 0.0f),
        0.7f};
    parts[3] = {
        FigureMesh::Limb,
        body * Limb({centre.x + 0.17f * w, hipY, centre.z}, 0.40f * h, legThickness, pose.rightLeg, 0.0f),
        0.7f};
    // A positive turn about z moves a hanging limb towards +x, so the left arm needs the negative
    // spread.
    parts[4] = {FigureMesh::Limb,
                body * Limb({centre.x - shoulderX, shoulderY, centre.z}, 0.32f * h, armThickness,
                            pose.leftArm, -pose.armSpread),
                0.92f};
    parts[5] = {FigureMesh::Limb,
                body * Limb({centre.x + shoulderX, shoulderY, centre.z}, 0.32f * h, armThickness,
                            pose.rightArm, pose.armSpread),
                0.92f};
}

}  // namespace engine
