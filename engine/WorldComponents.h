#pragma once

namespace engine {

class ComponentRegistry;

// Registers the world components (everything but the interface) by type name, so scene
// and template files can carry them:
//   Camera {orthographic, orthographicSize, fieldOfView, nearClipPlane, farClipPlane,
//           renderType: "base" | "overlay", cameraStack: [refs]},
//   MeshRenderer, ParticleSystemRenderer {sortingOrder, sortingLayerID, material},
//   TrailRenderer {the same, startWidth, endWidth, time},
//   ParticleSystem {playOnAwake, main: {duration, loop, startLifetime, startSize, startSpeed,
//                   gravityModifier}, shape: {enabled, radius, scale},
//                   velocityOverLifetime: {enabled, x, y, z, xMultiplier, yMultiplier,
//                   zMultiplier}},
//   BoxCollider {isTrigger, center, size}, SphereCollider {isTrigger, center, radius},
//   BoxCollider2D {isTrigger, offset, size}, CircleCollider2D {isTrigger, offset, radius},
//   Animator {speed, controller}, Animation {playAutomatically, clips, clip}.
// A material is {"name": "Water", "offsets": {"_MainTex": [0, 0]}}, each renderer's own.
// A particle value is a number (a constant), {"min": a, "max": b}, or
// {"curve": keys, "multiplier": m}; curve keys are [time, value] pairs or
// {"time", "value", "inTangent", "outTangent"} objects.
// A clip is {"name", "length", "wrapMode": "once" | "loop" | "clampForever",
// "events": [{"time", "functionName", "stringParameter", "floatParameter", "intParameter"}]};
// an animator's controller is {"name", "parameters": [{"name", "type": "float" | "int" |
// "bool" | "trigger", "default"}], "clips": [clips]}; an animation's "clip" is its default
// clip and "clips" its others.
void RegisterWorldComponents(ComponentRegistry& registry);

}  // namespace engine
