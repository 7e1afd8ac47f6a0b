#!/usr/bin/env python3
"""Writes the combat content: weapon, projectile, effect and boat prefabs, the HUD's
ammunition counters, and the "CombatRange" demo scene.

Looks follow the world bible: models from primitives (barrels are cylinders, blades thin
boxes, bombs spheres with a fuse), warm wood and dark iron, effects as particle bursts.
    python3 tools/combatgen/make_combat_assets.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenelib"))
import game_scene  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREFABS = os.path.join(ROOT, "assets", "Resources", "Prefabs")

IRON = [0.16, 0.16, 0.18, 1]
WOOD = [0.45, 0.27, 0.13, 1]
DARK_WOOD = [0.3, 0.18, 0.09, 1]
BRASS = [0.78, 0.6, 0.24, 1]
STEEL = [0.72, 0.74, 0.78, 1]
ROPE = [0.7, 0.6, 0.4, 1]
FLASH = [1.0, 0.78, 0.3, 1]

# Layers the player's shots strike: characters, vehicles and the ground (for the dust puff).
PLAYER_DAMAGE = ["Enemy", "People", "Vehicle", "Environment", "Props"]
PLAYER_OBSTRUCT = ["Landmarks", "Water"]
BLAST_DAMAGE = ["Enemy", "People", "Vehicle", "Ally", "Player"]


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def mesh(name, shape, color, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), shading="Lit", layer=None):
    o = {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": shape}},
                        {"type": "MeshRenderer", "fields": {"material": {"shader": shading, "color": color}}}]}
    if layer:
        o["layer"] = layer
    return o


def barrel(name, length, diameter, color, z0=0.0, y=0.0):
    """A cylinder lying along +z from z0."""
    return mesh(name, "Cylinder", color, (0, y, z0 + length / 2), (90, 0, 0), (diameter, length / 2, diameter))


def particles(name, fields, rot=(0, 0, 0), pos=(0, 0, 0)):
    base = {"loop": False, "playOnAwake": True, "rateOverTime": 0, "simulationSpace": "World",
            "material": "Resources/Prefabs/Effects/Smoke"}
    base.update(fields)
    return {"name": name, "position": list(pos), "rotation": list(rot), "layer": "Effects",
            "components": [{"type": "ParticleSystem", "fields": base}]}


def audio(name, clips, ids, volume=1.0, spatial=0.0):
    i = ids()
    return i, {"name": name, "id": ids(), "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": volume, "spatialBlend": spatial}},
        {"type": "RandomAudioPlayer", "id": i, "fields": {"defaultBank": {"name": name, "clips": clips}}}]}


def write(path, objects):
    full = os.path.join(ROOT, "assets", path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full + ".tmp", "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    os.replace(full + ".tmp", full)


# ---------------------------------------------------------------- effects

def effects():
    write("Resources/Prefabs/Effects/BulletPuff.prefab.json", [{
        "name": "BulletPuff", "layer": "Effects", "children": [
            particles("Dust", {"duration": 0.6, "startLifetime": 0.6, "startSpeed": 2.2, "startSize": 0.12, "endSize": 0.5,
                               "startColor": [0.86, 0.76, 0.55, 0.9], "endColor": [0.8, 0.74, 0.6, 0.0],
                               "bursts": [{"time": 0, "count": 14}], "shapeAngle": 40, "gravityModifier": 0.3,
                               "maxParticles": 20}, rot=(0, 180, 0)),
            particles("Chips", {"duration": 0.4, "startLifetime": 0.35, "startSpeed": 4, "startSize": 0.05, "endSize": 0.03,
                                "startColor": [0.35, 0.3, 0.25, 1], "endColor": [0.35, 0.3, 0.25, 0.6],
                                "bursts": [{"time": 0, "count": 8}], "shapeAngle": 55, "gravityModifier": 1.0,
                                "maxParticles": 10}, rot=(0, 180, 0))]}])
    write("Resources/Prefabs/Effects/BloodPuff.prefab.json", [{
        "name": "BloodPuff", "layer": "Effects", "children": [
            particles("Splash", {"duration": 0.5, "startLifetime": 0.45, "startSpeed": 2.5, "startSize": 0.1, "endSize": 0.22,
                                 "startColor": [0.7, 0.05, 0.04, 1], "endColor": [0.45, 0.02, 0.02, 0.0],
                                 "bursts": [{"time": 0, "count": 16}], "shapeAngle": 50, "gravityModifier": 1.2,
                                 "maxParticles": 20}, rot=(0, 180, 0))]}])

    def explosion(name, size, debris):
        ids = Ids()
        sound_id, sound = audio("Boom", ["Audio/explosion_1.wav", "Audio/explosion_2.wav"], ids, 1.0, 0.6)
        sound["components"][0]["fields"]["playOnAwake"] = True
        sound["components"][0]["fields"]["clip"] = "Audio/explosion_1.wav"
        children = [
            particles("Fireball", {"duration": 0.8, "startLifetime": 0.55, "startSpeed": 6 * size, "startSize": 1.2 * size,
                                   "endSize": 2.6 * size, "startColor": [1.0, 0.72, 0.25, 1], "endColor": [0.85, 0.2, 0.05, 0.0],
                                   "bursts": [{"time": 0, "count": 40}], "shapeAngle": 80, "maxParticles": 60},
                      rot=(-90, 0, 0)),
            particles("Flash", {"duration": 0.2, "startLifetime": 0.18, "startSpeed": 0.5, "startSize": 4 * size,
                                "endSize": 5 * size, "startColor": [1, 0.95, 0.7, 1], "endColor": [1, 0.6, 0.2, 0],
                                "bursts": [{"time": 0, "count": 3}], "shapeAngle": 10, "maxParticles": 4},
                      rot=(-90, 0, 0)),
            particles("Smoke", {"duration": 2.2, "startLifetime": 2.0, "startSpeed": 2.0 * size, "startSize": 1.5 * size,
                                "endSize": 4.5 * size, "startColor": [0.2, 0.18, 0.16, 0.85], "endColor": [0.5, 0.5, 0.5, 0],
                                "bursts": [{"time": 0.05, "count": 24}], "shapeAngle": 60, "gravityModifier": -0.08,
                                "maxParticles": 30}, rot=(-90, 0, 0)),
            sound,
        ]
        for i in range(debris):
            a = i * 2.399
            import math
            d = {"name": "Debris%d" % i, "layer": "Effects",
                 "position": [0.3 * math.cos(a), 0.4, 0.3 * math.sin(a)], "rotation": [i * 37 % 360, i * 53 % 360, 0],
                 "scale": [0.18, 0.1, 0.14],
                 "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                                {"type": "MeshRenderer", "fields": {"material": {"shader": "Lit", "color": [0.28, 0.2, 0.12, 1]}}},
                                {"type": "BoxCollider"},
                                {"type": "Rigidbody", "fields": {"mass": 0.3, "velocity": [5 * math.cos(a), 7 + i % 3, 5 * math.sin(a)],
                                                                 "angularVelocity": [6, 3, 4]}},
                                {"type": "DestroyOnImpact", "fields": {"destroyTime": 1.5}}]}
            children.append(d)
        write("Resources/Prefabs/Effects/%s.prefab.json" % name, [{"name": name, "layer": "Effects", "children": children}])

    explosion("Explosion", 1.0, 6)
    explosion("BombExplosion", 0.8, 4)


# ---------------------------------------------------------------- projectiles

def projectile_object(name, radius, components, children=None, layer="Projectile", gravity=False):
    return {"name": name, "layer": layer, "components": [
        {"type": "Rigidbody", "fields": {"useGravity": gravity, "isKinematic": True, "mass": 0.2}},
        {"type": "SphereCollider", "fields": {"radius": radius}}] + components,
        "children": children or []}


def tracer(color, width, time=0.12):
    return [{"type": "TrailRenderer", "fields": {"startWidth": width, "endWidth": 0.0, "startColor": color,
                                                 "endColor": [color[0], color[1], color[2], 0], "time": time,
                                                 "minVertexDistance": 0.2}},
            {"type": "TrailController", "fields": {"trailTime": time}}]


def bullet(name, damage, speed, size, color, damage_mask, obstruct, life=3.0):
    fields = {"projectileSpeed": speed, "damageAmount": damage, "damageMask": damage_mask, "obstructMask": obstruct,
              "explosionTimer": life, "hitEffects": [{"asset": "Resources/Prefabs/Effects/BloodPuff"},
                                                     {"asset": "Resources/Prefabs/Effects/BulletPuff"}]}
    ball = mesh("Ball", "Sphere", [0.25, 0.25, 0.27, 1], scale=(size, size, size * 1.6))
    write("Resources/Prefabs/Projectiles/%s.prefab.json" % name, [projectile_object(
        name, 0.04, tracer(color, size * 0.9) + [{"type": "EnemyBullet", "fields": fields}], [ball])])


def projectiles():
    hot = [1.0, 0.85, 0.5, 0.9]
    bullet("PistolBall", 25, 140, 0.06, hot, PLAYER_DAMAGE, PLAYER_OBSTRUCT)
    bullet("PistolMusketBall", 35, 160, 0.06, hot, PLAYER_DAMAGE, PLAYER_OBSTRUCT)
    bullet("MusketBall", 50, 200, 0.07, hot, PLAYER_DAMAGE, PLAYER_OBSTRUCT)
    bullet("RepeaterBall", 20, 180, 0.05, hot, PLAYER_DAMAGE, PLAYER_OBSTRUCT)
    bullet("HandCannonBall", 80, 130, 0.1, [1.0, 0.7, 0.35, 0.9], PLAYER_DAMAGE, PLAYER_OBSTRUCT)
    bullet("ShotPellet", 15, 150, 0.04, [1.0, 0.9, 0.6, 0.8], PLAYER_DAMAGE, PLAYER_OBSTRUCT, life=1.0)
    # What enemy gunners fire: it hurts the player and allies and stops at walls.
    bullet("EnemyBall", 10, 90, 0.06, [1.0, 0.6, 0.4, 0.9], ["Player", "Ally", "Vehicle"], ["Environment", "Props", "Landmarks"])

    ids = Ids()
    boom_id, boom = audio("ExplosionSound", ["Audio/explosion_1.wav", "Audio/explosion_2.wav"], ids, 1.0, 0.5)
    rocket = projectile_object("Rocket", 0.08, tracer([0.9, 0.9, 0.9, 0.7], 0.25, 0.35) + [
        {"type": "EnemyRocket", "fields": {"projectileSpeed": 45, "damageAmount": 100, "damageMask": BLAST_DAMAGE + ["Environment", "Props"],
                                           "explosionRadius": 4.5, "explosionTimer": 6, "vfxOnGround": True,
                                           "explosionPlayer": {"ref": boom_id},
                                           "explosionEffect": {"asset": "Resources/Prefabs/Effects/Explosion"}}}], [
        mesh("Body", "Cylinder", [0.35, 0.4, 0.3, 1], rot=(90, 0, 0), scale=(0.12, 0.25, 0.12)),
        mesh("Nose", "Cone", [0.6, 0.15, 0.1, 1], pos=(0, 0, 0.3), rot=(90, 0, 0), scale=(0.12, 0.14, 0.12)),
        mesh("Flame", "Cone", [1, 0.7, 0.2, 1], pos=(0, 0, -0.32), rot=(-90, 0, 0), scale=(0.1, 0.2, 0.1), shading="Additive"),
        boom])
    write("Resources/Prefabs/Projectiles/Rocket.prefab.json", [rocket])

    ids = Ids()
    boom_id, boom = audio("ExplosionSound", ["Audio/explosion_1.wav", "Audio/explosion_2.wav"], ids, 1.0, 0.5)
    bounce_id, bounce = audio("BounceSound", ["Audio/bomb_bounce.wav"], ids, 0.7, 0.8)
    bomb = projectile_object("Bomb", 0.14, [
        {"type": "Grenade", "fields": {"projectileSpeed": 20, "damageAmount": 80, "damageMask": BLAST_DAMAGE,
                                       "explosionRadius": 5, "explosionTimer": 2.2, "vfxOnGround": True,
                                       "explosionPlayer": {"ref": boom_id}, "bouncePlayer": {"ref": bounce_id},
                                       "explosionVFX": {"asset": "Resources/Prefabs/Effects/BombExplosion"}}}], [
        mesh("Shell", "Sphere", [0.08, 0.08, 0.09, 1], scale=(0.28, 0.28, 0.28)),
        mesh("Fuse", "Cylinder", ROPE, pos=(0, 0.17, 0), scale=(0.03, 0.05, 0.03)),
        mesh("Spark", "Sphere", [1, 0.8, 0.3, 1], pos=(0, 0.23, 0), scale=(0.06, 0.06, 0.06), shading="Additive"),
        boom, bounce], gravity=True)
    bomb["components"][0]["fields"]["drag"] = 0.0
    bomb["components"][0]["fields"]["angularDrag"] = 2
    write("Resources/Prefabs/Projectiles/Bomb.prefab.json", [bomb])

    arrow = projectile_object("Arrow", 0.03, tracer([0.9, 0.9, 0.8, 0.5], 0.03, 0.1) + [
        {"type": "Arrow", "fields": {"projectileSpeed": 40, "damageAmount": 15, "damageMask": ["Player", "Ally", "Vehicle"],
                                     "arrowObject": {"ref": 2}}}], [
        {"name": "Model", "id": 2, "children": [
            mesh("Shaft", "Cylinder", WOOD, rot=(90, 0, 0), scale=(0.02, 0.35, 0.02)),
            mesh("Head", "Cone", STEEL, pos=(0, 0, 0.38), rot=(90, 0, 0), scale=(0.04, 0.08, 0.04))]}], gravity=True)
    write("Resources/Prefabs/Projectiles/Arrow.prefab.json", [arrow])


# ---------------------------------------------------------------- weapons

def flash(ids, at):
    return {"name": "MuzzleFlash", "id": ids(), "position": [0, 0, at], "layer": "Effects",
            "components": [{"type": "MuzzleFlash", "fields": {"showTime": 0.08}}],
            "children": [mesh("Burst", "Sphere", FLASH, scale=(0.16, 0.16, 0.3), shading="Additive"),
                         mesh("Tongue", "Cone", [1, 0.55, 0.15, 1], pos=(0, 0, 0.14), rot=(90, 0, 0),
                              scale=(0.12, 0.3, 0.12), shading="Additive"),
                         particles("Sparks", {"duration": 0.2, "startLifetime": 0.2, "startSpeed": 5, "startSize": 0.05,
                                              "endSize": 0.02, "startColor": [1, 0.8, 0.4, 1], "endColor": [1, 0.4, 0.1, 0],
                                              "bursts": [{"time": 0, "count": 8}], "shapeAngle": 20, "maxParticles": 10,
                                              "playOnAwake": False})]}


def firearm(ids, name, item, projectile, ammo, rate, sound, parts, length, image, tag=None, pooled=20, recoil=0.0):
    fid = ids()
    muzzle_id = ids()
    fl = flash(ids, length + 0.05)
    o = {"name": name, "id": fid, "layer": "Player", "components": [
        {"type": "RangeWeapon", "id": ids(), "fields": {
            "weaponType": item, "useObjectPooling": True, "objectPoolSize": pooled, "maxAmmunition": ammo,
            "fireRate": rate, "recoil": recoil, "projectileSpawnPoint": {"ref": muzzle_id},
            "projectile": {"asset": "Resources/Prefabs/Projectiles/" + projectile}, "gunSound": "Audio/" + sound,
            "weaponImage": "Resources/Sprites/GorlundIcons/" + item, "fireEffect": {"ref": fl["id"]}}}],
        "children": parts + [{"name": "Muzzle", "id": muzzle_id, "position": [0, 0, length]}, fl]}
    if tag:
        o["tag"] = tag
    return o, o["components"][0]["id"]


def melee(ids, name, item, damage, parts, reach):
    points = [{"radius": 0.22, "offset": [0, 0, reach * f], "attackRoot": None} for f in (0.35, 0.7, 1.0)]
    o = {"name": name, "id": ids(), "layer": "Player", "active": False, "components": [
        {"type": "MeleeWeapon", "id": ids(), "fields": {
            "weaponType": item, "damage": damage, "attackPoints": points, "targetLayers": ["Enemy", "People", "Vehicle"],
            "hitParticlePrefab": {"asset": "Resources/Prefabs/Effects/BloodPuff"}}}],
        "children": parts}
    return o, o["components"][0]["id"]


def arsenal():
    ids = Ids()
    grip = lambda: mesh("Grip", "Cube", WOOD, pos=(0, -0.06, -0.04), rot=(20, 0, 0), scale=(0.04, 0.13, 0.06))
    guns = [
        firearm(ids, "FlintlockPistol", "beretta", "PistolBall", 0, 1.0, "shot_pistol.wav",
                [barrel("Barrel", 0.32, 0.045, IRON), mesh("Lock", "Cube", BRASS, pos=(0.02, 0.02, 0.02), scale=(0.02, 0.04, 0.06)), grip()],
                0.32, "Beretta"),
        firearm(ids, "PistolMusket", "desertEagle", "PistolMusketBall", 60, 0.9, "shot_pistol_musket.wav",
                [barrel("Barrel", 0.5, 0.05, IRON), mesh("Stock", "Cube", WOOD, pos=(0, -0.02, 0.1), scale=(0.05, 0.05, 0.35)), grip()],
                0.5, "DesertEagle"),
        firearm(ids, "Musket", "M4", "MusketBall", 40, 0.7, "shot_musket.wav",
                [barrel("Barrel", 0.95, 0.05, IRON, z0=-0.1), mesh("Stock", "Cube", WOOD, pos=(0, -0.03, 0.0), scale=(0.06, 0.07, 0.75)),
                 mesh("Butt", "Cube", DARK_WOOD, pos=(0, -0.07, -0.38), rot=(-12, 0, 0), scale=(0.06, 0.13, 0.22))],
                0.85, "M4"),
        firearm(ids, "Blunderbuss", "remington", "ShotPellet", 120, 0.6, "shot_blunderbuss.wav",
                [barrel("Barrel", 0.6, 0.07, BRASS), mesh("Bell", "Cone", BRASS, pos=(0, 0, 0.62), rot=(-90, 0, 0), scale=(0.16, 0.12, 0.16)),
                 mesh("Stock", "Cube", WOOD, pos=(0, -0.04, -0.05), scale=(0.06, 0.07, 0.4))],
                0.68, "Remington", tag="Shotgun", pooled=36),
        firearm(ids, "HandCannon", "magnum", "HandCannonBall", 24, 0.5, "shot_hand_cannon.wav",
                [barrel("Barrel", 0.45, 0.12, BRASS), mesh("Band", "Cylinder", IRON, pos=(0, 0, 0.42), rot=(90, 0, 0), scale=(0.14, 0.02, 0.14)), grip()],
                0.45, "Magnum"),
        firearm(ids, "Repeater", "ak47", "RepeaterBall", 150, 1.6, "shot_repeater.wav",
                [barrel("Barrel", 0.7, 0.045, IRON), mesh("Drum", "Cylinder", BRASS, pos=(0, -0.06, 0.12), rot=(0, 0, 90), scale=(0.1, 0.04, 0.1)),
                 mesh("Stock", "Cube", WOOD, pos=(0, -0.03, -0.1), scale=(0.05, 0.06, 0.4))],
                0.7, "Ak47"),
        firearm(ids, "RocketTube", "rpg", "Rocket", 8, 0.4, "rocket_launch.wav",
                [barrel("Tube", 1.0, 0.13, [0.3, 0.36, 0.24, 1], z0=-0.4), mesh("Sight", "Cube", IRON, pos=(0, 0.09, 0.1), scale=(0.02, 0.05, 0.04)),
                 grip()], 0.6, "Rpg", pooled=4),
    ]
    blades = [
        melee(ids, "Cutlass", "sword", 30, [mesh("Blade", "Cube", STEEL, pos=(0, 0, 0.45), scale=(0.015, 0.06, 0.75)),
                                            mesh("Guard", "Cube", BRASS, pos=(0, 0, 0.06), scale=(0.03, 0.14, 0.03)),
                                            mesh("Hilt", "Cylinder", DARK_WOOD, pos=(0, 0, -0.03), rot=(90, 0, 0), scale=(0.03, 0.07, 0.03))], 0.85),
        melee(ids, "SmallAxe", "smallAxe", 35, [mesh("Haft", "Cylinder", WOOD, pos=(0, 0, 0.25), rot=(90, 0, 0), scale=(0.03, 0.28, 0.03)),
                                                mesh("Head", "Cube", STEEL, pos=(0, 0.06, 0.5), scale=(0.02, 0.14, 0.1))], 0.6),
        melee(ids, "LargeAxe", "largeAxe", 50, [mesh("Haft", "Cylinder", WOOD, pos=(0, 0, 0.4), rot=(90, 0, 0), scale=(0.04, 0.45, 0.04)),
                                                mesh("Head", "Cube", STEEL, pos=(0, 0.09, 0.8), scale=(0.025, 0.22, 0.16))], 0.95),
        melee(ids, "SmallHammer", "smallHammer", 40, [mesh("Haft", "Cylinder", WOOD, pos=(0, 0, 0.25), rot=(90, 0, 0), scale=(0.03, 0.28, 0.03)),
                                                      mesh("Head", "Cube", IRON, pos=(0, 0, 0.52), scale=(0.1, 0.1, 0.16))], 0.6),
        melee(ids, "LargeHammer", "largeHammer", 60, [mesh("Haft", "Cylinder", WOOD, pos=(0, 0, 0.45), rot=(90, 0, 0), scale=(0.04, 0.5, 0.04)),
                                                      mesh("Head", "Cube", IRON, pos=(0, 0, 0.92), scale=(0.18, 0.18, 0.26))], 1.0),
    ]
    launcher_id = ids()
    bombs = {"name": "BombBag", "id": ids(), "layer": "Player", "components": [
        {"type": "RangeWeapon", "id": launcher_id, "fields": {
            "weaponType": "grenade", "useObjectPooling": True, "objectPoolSize": 4, "maxAmmunition": 6, "fireRate": 1,
            "muzzleOffset": [0, 0.05, 0.1], "projectile": {"asset": "Resources/Prefabs/Projectiles/Bomb"}}}]}
    shoot_id, shoot = audio("ShootSource", [], ids, 0.9, 0.0)
    swing_id, swing = audio("SwingSource", ["Audio/swing_1.wav", "Audio/swing_2.wav", "Audio/swing_3.wav"], ids, 0.8, 0.0)
    children = [g for g, _ in guns] + [b for b, _ in blades] + [bombs, shoot, swing]
    write("Resources/Prefabs/Weapons/PlayerArsenal.prefab.json", [{
        "name": "PlayerArsenal", "layer": "Player", "rotation": [90, 0, 0], "components": [
            {"type": "PlayerArsenal", "fields": {
                "rangedWeapons": [{"ref": i} for _, i in guns], "meleeWeapons": [{"ref": i} for _, i in blades],
                "grenadeHolder": {"ref": launcher_id}, "shootPlayer": {"ref": shoot_id}}}],
        "children": children}])


def hud():
    def label(name, y, text, size):
        return {"name": name, "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                 "anchoredPosition": [-10, y], "sizeDelta": [180, 56]}},
            {"type": "Text", "fields": {"text": text, "fontSize": size, "color": [1, 0.93, 0.75, 1], "alignment": "MiddleRight"}}]}
    write("Resources/Prefabs/Weapons/CombatHud.prefab.json", [{
        "name": "CombatHud", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 5}},
            {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080],
                                                "matchWidthOrHeight": 0.5}}],
        # The counters belong to the touch buttons: left of the bomb button, hidden with them. The
        # panel's AmmunitionReadout fits it to the counts it shows, growing up and left from its
        # bottom-right corner, which sits so that the bomb count's row is level with the button's centre.
        "children": [{"name": "TouchReadout", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "TouchControlsVisibility"}], "children": [
            {"name": "AmmoPanel", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                     "anchoredPosition": [-470, 381], "sizeDelta": [54, 54]}},
                {"type": "Image", "fields": {"color": [0.08, 0.05, 0.03, 0.55], "raycastTarget": False}},
                {"type": "AmmunitionReadout"}],
             "children": [label("AmmunitionText", 64, "", 44), label("GrenadeAmmunition", 8, "", 30)]}]}]}])


# ---------------------------------------------------------------- boats and the sea

def boat(name, escort):
    hull = [mesh("Hull", "Cube", DARK_WOOD, pos=(0, 0.4, 0), scale=(2.2, 0.8, 5.0)),
            mesh("Deck", "Cube", WOOD, pos=(0, 0.82, -0.2), scale=(2.0, 0.06, 4.2)),
            mesh("Stern", "Cube", DARK_WOOD, pos=(0, 1.0, 2.3), scale=(2.2, 0.5, 0.3)),
            mesh("RailL", "Cube", WOOD, pos=(-1.05, 1.1, 0), scale=(0.1, 0.5, 5.0)),
            mesh("RailR", "Cube", WOOD, pos=(1.05, 1.1, 0), scale=(0.1, 0.5, 5.0)),
            mesh("Oar", "Cube", WOOD, pos=(1.4, 0.7, 0.6), rot=(0, 0, 60), scale=(0.08, 1.8, 0.12))]
    o = {"name": name, "tag": "Vehicle", "layer": "Vehicle", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.8, 0], "size": [2.4, 1.6, 5.4]}},
        {"type": "Damageable", "fields": {"maxHitPoints": 400, "invulnerabiltyTime": 0}}],
        "children": hull}
    if not escort:
        o["children"].append({"name": "BowDoors", "id": 2, "position": [0, 0.8, -2.5], "children": [
            mesh("Ramp", "Cube", WOOD, pos=(0, 0.45, 0), scale=(2.0, 0.9, 0.1))]})
        o["children"].append({"name": "Floor", "components": [
            {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [2.0, 0.1, 4.4]}}]})
        o["components"].append({"type": "BoatTransform", "fields": {"boatDoors": {"ref": 2}}})
    write("Resources/Prefabs/Boats/%s.prefab.json" % name, [o])


def sea():
    write("Resources/Prefabs/Boats/SeaVolume.prefab.json", [{
        "name": "SeaVolume", "layer": "Water", "tag": "Water", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [850, -3.0, 850], "size": [5200, 4.0, 5200]}},
            {"type": "Sea"}]}])


# ---------------------------------------------------------------- the demo scene

def dummy(name, pos, yaw=180, hp=1000):
    return {"name": name, "layer": "Enemy", "position": list(pos), "rotation": [0, yaw, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"center": [0, 0.95, 0], "radius": 0.35, "height": 1.9}},
        {"type": "Damageable", "fields": {"maxHitPoints": hp, "invulnerabiltyTime": 0}}],
        "children": [mesh("Post", "Cylinder", WOOD, pos=(0, 0.5, 0), scale=(0.12, 0.5, 0.12), layer="Enemy"),
                     mesh("Body", "Capsule", [0.85, 0.75, 0.45, 1], pos=(0, 1.25, 0), scale=(0.55, 0.45, 0.4), layer="Enemy"),
                     mesh("Arms", "Cylinder", [0.8, 0.7, 0.4, 1], pos=(0, 1.45, 0), rot=(0, 0, 90), scale=(0.09, 0.55, 0.09), layer="Enemy"),
                     mesh("Head", "Sphere", [0.9, 0.82, 0.55, 1], pos=(0, 1.85, 0), scale=(0.34, 0.34, 0.34), layer="Enemy"),
                     mesh("Coat", "Cube", [0.7, 0.12, 0.1, 1], pos=(0, 1.15, 0.1), scale=(0.5, 0.4, 0.2), layer="Enemy")]}


def scene():
    keep = ("DataManager", "Sun", "Environment", "PlayerInput", "Player", "EventSystem", "HUD", "MinimapCamera")
    objects = game_scene.game_objects(keep)
    floor = {"name": "Range", "layer": "Environment", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, -0.5, 36], "size": [90, 1, 88]}}],
        "children": [mesh("Sand", "Cube", [0.87, 0.78, 0.55, 1], pos=(0, -0.5, 36), scale=(90, 1, 88), layer="Environment")]}
    water = mesh("Water", "Cube", [0.1, 0.45, 0.6, 1], pos=(0, -1.2, -60), scale=(400, 1, 104))
    walls = {"name": "Cover", "children": [
        {"name": "Wall%d" % i, "layer": "Props", "position": list(p),
         "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 0.5]}}],
         "children": [mesh("Stones", "Cube", [0.55, 0.52, 0.48, 1], scale=(3, 2, 0.5), layer="Props")]}
        for i, p in enumerate([(-6, 1, 12), (7, 1, 20)])]}
    # Dummies at known distances and angles: straight ahead at 10, 20 and 30, two either side, one behind cover.
    holder = {"name": "Characters", "id": 30, "tag": "Characters", "children": [
        dummy("Dummy10", (0, 0, 10)), dummy("Dummy20", (0, 0, 20)), dummy("Dummy30", (0, 0, 30)),
        dummy("DummyLeft", (-4, 0, 16)), dummy("DummyRight", (4, 0, 16)), dummy("DummyCovered", (-6, 0, 14)),
        # A pair for the bombs, off to the right of the line of fire.
        dummy("BombPairA", (13, 0, 17)), dummy("BombPairB", (15, 0, 17))]}
    allies = {"name": "Allies", "id": 31, "tag": "Allies"}
    checkpoint = {"name": "Checkpoint", "layer": "Trigger", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, 2, 2]}}, {"type": "Checkpoint"}]}
    # The boat ride: a landing boat 40 to the side, sailing toward the beach with an escort.
    boats = [{"name": "EscortBoat", "id": 9001, "prefab": "Resources/Prefabs/Boats/EscortBoat",
              "position": [-31, -0.5, -34], "rotation": [0, 180, 0]},
             {"name": "RideBoat", "prefab": "Resources/Prefabs/Boats/LandingBoat", "position": [-36, -0.5, -30], "rotation": [0, 180, 0],
              "active": False,
              "components": [{"type": "BoatTransform", "existing": True, "fields": {"boats": [{"ref": 9001}], "start": False}}]},
             {"name": "BoatExit", "tag": "ExitPoint", "layer": "Trigger", "position": [-36, 1, -9], "components": [
                 {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [8, 4, 1]}}]}]
    # A second view for pictures of the range, switched on when wanted.
    showcase = {"name": "ShowcaseCamera", "active": False, "position": [4, 2.2, 2], "rotation": [10, -40, 0],
                "components": [{"type": "Camera", "fields": {"depth": 5, "fieldOfView": 55, "clearFlags": "SolidColor",
                                                            "backgroundColor": [0.62, 0.8, 0.92, 1]}}]}
    combat = [showcase, {"name": "CombatHud", "prefab": "Resources/Prefabs/Weapons/CombatHud"},
              {"name": "SeaVolume", "prefab": "Resources/Prefabs/Boats/SeaVolume", "position": [0, 0, -60]}]
    write("Scenes/CombatRange.scene.json", objects + [floor, water, walls, holder, allies, checkpoint] + boats + combat)


if __name__ == "__main__":
    effects()
    projectiles()
    arsenal()
    hud()
    boat("LandingBoat", False)
    boat("EscortBoat", True)
    sea()
    scene()
    print("combatgen: wrote the combat prefabs and Scenes/CombatRange.scene.json")
