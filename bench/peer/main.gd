# The peer engine's chasing-enemies scene: one "Player" node at the origin and N chasers placed
# at random in the 120 x 120 m square around it (the same generator and seed as the game's
# benchmark). It keeps the game clock and, once a frame before any chaser runs (parents
# process before their children), refreshes the list of active "Player" nodes, as the game's
# target finder does. After 10 warm-up frames it times 600 frames and prints one line.
extends Spatial

const WARMUP = 10
const FRAMES = 600

var players = []  # the active "Player" nodes, as of the start of the frame
var time = 0.0  # game time, s
var frame = 0  # frames completed
var _n = 1000
var _t0 = 0


func _ready():
	var env = OS.get_environment("MM_PEER_N")
	if env != "":
		_n = int(env)
	var player = Spatial.new()
	player.name = "Player"
	add_child(player)
	player.add_to_group("Player")
	var chaser = load("res://chaser.gd")
	var s = 12345
	for i in range(_n):
		s = (s * 1103515245 + 12345) & 0x7fffffff
		var x = -60.0 + 120.0 * float(s) / 2147483648.0
		s = (s * 1103515245 + 12345) & 0x7fffffff
		var z = -60.0 + 120.0 * float(s) / 2147483648.0
		var e = Spatial.new()
		e.set_script(chaser)
		e.main = self
		e.translation = Vector3(x, 0.0, z)
		add_child(e)
		e.add_to_group("Enemy")


func _process(delta):
	time += delta
	players.clear()
	for p in get_tree().get_nodes_in_group("Player"):
		if p.is_visible_in_tree():
			players.append(p)
	if frame == WARMUP:
		_t0 = OS.get_ticks_usec()
	elif frame == WARMUP + FRAMES:
		var us = OS.get_ticks_usec() - _t0
		var engaged = 0
		for c in get_children():
			if c != null and c.get("shots") != null and c.shots > 0:
				engaged += 1
		print("peer_result n=%d frames=%d total_us=%d us_per_enemy_frame=%.4f firing=%d" % [_n, FRAMES, us, float(us) / (FRAMES * _n), engaged])
		get_tree().quit()
	frame += 1
