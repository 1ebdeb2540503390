ardour {
	["type"]    = "dsp",
	name        = "Korvane Sync Source",
	category    = "Utility",
	license     = "MIT",
	author      = "Korvane developers",
	description = [[Replaces its input with a sine on the left and a cosine on the right at one
amplitude, so that sqrt(L^2 + R^2) after a gain stage is that stage's gain at every sample.
Used by tools/sync to measure where Korvane's steps start.]]
}

local amplitude = 0.5
local phase = 0
local step = 0

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	step = 2 * math.pi * 441 / rate
end

function dsp_run (ins, outs, n_samples)
	local l = {}
	local r = {}
	for s = 1, n_samples do
		l[s] = amplitude * math.sin (phase)
		r[s] = amplitude * math.cos (phase)
		phase = phase + step
		if phase > 2 * math.pi then phase = phase - 2 * math.pi end
	end
	outs[1]:set_table (l, n_samples)
	outs[2]:set_table (r, n_samples)
end
