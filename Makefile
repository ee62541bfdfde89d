# Entry points. Every target installs what the build needs first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Warnings are errors in CI only (CI=true, as CI services set it); elsewhere they are shown and the build goes on.
WERROR := $(if $(filter true 1 yes,$(CI)),ON,OFF)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUILL_WERROR=$(WERROR)

.PHONY: deps build play test bench fuzz replays test-asan check-content music clean

deps:
	bash scripts/install-deps.sh

build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the game (no tests or benchmarks), then opens a window when there is a display; otherwise the
# autoplay bot plays the first level headless and says how it went.
play: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quillbrook
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/apps/quillbrook/quillbrook; \
	else \
	  echo "play: no display; the autoplay bot plays the first level instead"; \
	  tmp=$$(mktemp -d); \
	  ./$(BUILD)/apps/quillbrook/quillbrook --headless --level Ep001Level001 --bot --prefs $$tmp/prefs.db 2>/dev/null; \
	  status=$$?; rm -rf $$tmp; exit $$status; \
	fi

# The bot plays every level that has a route and writes its replay to tests/e2e/levels/<Scene>.jsonl.
replays: build
	@for route in $$(grep -l '"BotRoute"' content/scenes/*.json); do \
	  scene=$$(basename $$route .json); tmp=$$(mktemp -d); \
	  if ./$(BUILD)/apps/quillbrook/quillbrook --headless --level $$scene --bot --prefs $$tmp/prefs.db \
	       --bot-out $$tmp/$$scene.jsonl; then \
	    mv $$tmp/$$scene.jsonl tests/e2e/levels/$$scene.jsonl; rm -rf $$tmp; echo "replays: $$scene"; \
	  else rm -rf $$tmp; exit 1; fi; \
	done

# Per level a picture after its introduction and one mid-route from its replay, headless, and a contact sheet of
# them all, into $(BUILD)/gallery/ (tools/gallery.sh). Builds only the game. DOCS=1 also refreshes the few copies
# in docs/screenshots/.
.PHONY: gallery
gallery: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quillbrook
	bash tools/gallery.sh --build $(BUILD) --jobs $(JOBS) $(if $(DOCS),--docs)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/quill_bench

# The fuzz targets, each for FUZZ_SECONDS (default 60) on its seed corpus; needs clang (installed when missing).
fuzz: deps
	bash scripts/fuzz.sh

# Composes and renders the music (content/sounds/*.ogg) and synthesises the sound effects (*.wav) again; the
# tools they need are installed first. The output is deterministic.
music:
	bash scripts/install-deps.sh python3-mido python3-numpy fluidsynth fluid-soundfont-gm vorbis-tools
	/usr/bin/python3 tools/make_music.py
	/usr/bin/python3 tools/make_sounds.py

check-content: build
	./$(BUILD)/apps/quillbrook/quillbrook --check-content

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
