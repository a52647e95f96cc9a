# shellcheck shell=bash
# Sourced by the wrappers that give a test session a folder of its own (a runtime folder, a home):
# ending that session before the folder goes. On a machine with a desktop's packages, a session's
# D-Bus starts the desktop portal, whose document portal mounts a FUSE file system at
# $XDG_RUNTIME_DIR/doc and keeps it while it runs; a folder with a mount in it cannot be removed.

# Ends every process whose XDG_RUNTIME_DIR is this folder (what the session's buses started),
# and waits until they are gone.
end_session_processes() { # FOLDER
    local folder=$1 entry pid left
    local pids=()
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
        if { tr '\0' '\n' <"$entry/environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$folder"; then
            pids+=("$pid")
        fi
    done
    [[ ${#pids[@]} -eq 0 ]] && return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 100); do
        left=0
        for pid in "${pids[@]}"; do
            [[ -d /proc/$pid && $(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) != Z ]] && left=1
        done
        [[ $left -eq 0 ]] && return 0
        sleep 0.05
    done
    kill -KILL "${pids[@]}" 2>/dev/null || true
}

# Ends the session's processes, lets go of whatever is still mounted inside the folder, innermost
# first, and removes it.
remove_session_folder() { # FOLDER
    local folder=$1 mount_point
    end_session_processes "$folder"
    while read -r mount_point; do
        fusermount3 -u -z "$mount_point" 2>/dev/null || umount -l "$mount_point" 2>/dev/null || true
    done < <(awk -v inside="$folder/" 'index($5, inside) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
    rm -rf "$folder"
}
