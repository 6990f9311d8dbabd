# The chasing enemy's work, step for step as the game's ChasePlayer does it: the physics-step
# refresh of the player, and per frame the turn toward the player, the 0.05 m step and "Walk"
# beyond 40 m, else the nearest-target search, the turn toward the target, the weapon's shot
# (2 a second) with "Attack" while facing it, and dropping the target after 3 s. The rotation
# is kept as a quaternion (the game's objects store one) and written to the node's transform.
extends Spatial

const WAKE = 50.0  # m, straight line
const ENGAGE = 40.0  # m, horizontal
const STEP = 0.05  # m a frame
const PLAYER_TURN = 0.1
const TARGET_TURN_RATE = 10.0  # 1/s
const KEEP = 3.0  # s
const CONE = 0.9
const SHOT_INTERVAL = 0.5  # s: fire rate 2

var main = null
var player = null
var target = null
var target_tags = ["Player"]
var distance = 1000.0
var index_weapon = 0
var time_ai_attack = 0.0
var rot = Quat()
# the animator: its states, the current one and when it started
var states = ["Walk", "Attack"]
var current = -1
var started = 0.0
# the weapon launcher
var next_shot = -1.0e30
var shot_frame = -1
var shots = 0
var rng = RandomNumberGenerator.new()


func _physics_process(_delta):
	for p in main.players:
		if is_instance_valid(p) and p.is_visible_in_tree():
			player = p
			return


static func look_rotation(forward):
	var l = forward.length()
	if l < 1e-6:
		return Quat()
	var f = forward / l
	var r = Vector3.UP.cross(f)
	if r.length() < 1e-6:
		r = Vector3(0, 0, 1).cross(f)
	r = r.normalized()
	var u = f.cross(r)
	return Quat(Basis(r, u, f)).normalized()


func anim_play(state):
	var i = states.find(state)
	if i < 0 or i == current:
		return
	current = i
	started = main.time


func launch():
	if main.time + 1e-9 < next_shot or shot_frame == main.frame:
		return
	next_shot = main.time + SHOT_INTERVAL
	shot_frame = main.frame
	shots += 1


func search(own):
	for tag in target_tags:
		var found = main.players
		var best = distance
		for o in found:
			if not is_instance_valid(o):
				continue
			var d = o.translation.distance_to(own)
			if d < best:
				target = o
				index_weapon = rng.randi_range(0, 0)
				time_ai_attack = main.time
				best = d


func _process(delta):
	if player == null or not is_instance_valid(player):
		return
	var own = translation
	var p = player.translation - own
	if p.length() >= WAKE:
		return
	var f = Vector3(p.x, 0.0, p.z)
	rot = rot.slerp(look_rotation(f), PLAYER_TURN).normalized()
	var b = Basis(rot)
	if f.length() > ENGAGE:
		transform = Transform(b, own + b.z * STEP)
		anim_play("Walk")
		return
	transform = Transform(b, own)
	if target == null or not is_instance_valid(target):
		search(own)
		return
	var to = look_rotation(target.translation - own)
	if rot.dot(to) < 0.0:
		to = Quat(-to.x, -to.y, -to.z, -to.w)
	var k = clamp(TARGET_TURN_RATE * delta, 0.0, 1.0)
	rot = Quat(rot.x + (to.x - rot.x) * k, rot.y + (to.y - rot.y) * k, rot.z + (to.z - rot.z) * k, rot.w + (to.w - rot.w) * k).normalized()
	b = Basis(rot)
	transform = Transform(b, own)
	var to_target = target.translation - own
	var length = to_target.length()
	if length > 0.0 and (to_target / length).dot(b.z) > CONE:
		launch()
		anim_play("Attack")
	if main.time > time_ai_attack + KEEP:
		target = null
