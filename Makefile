# Entry points. Every target installs what the build needs first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench fuzz test-asan check-content clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# A window when there is a display; otherwise a headless demo: the first level played by its finishing replay.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/apps/quillbrook/quillbrook; \
	else \
	  echo "play: no display; a headless demo of the first level instead"; \
	  ./$(BUILD)/apps/quillbrook/quillbrook --headless --level Ep001Level001 \
	    --input tests/e2e/ep001level001_finish.jsonl --seconds 30 --trace - \
	    | grep -E '"event":"(state|death|level_completed)"'; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/quill_bench

# The fuzz targets, each for FUZZ_SECONDS (default 60) on its seed corpus; needs clang (installed when missing).
fuzz: deps
	bash scripts/fuzz.sh

check-content: build
	./$(BUILD)/apps/quillbrook/quillbrook --check-content

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
