#!/usr/bin/env python3
"""Two real users store into one shared table at once through the setgid store, many rounds, and
nothing is lost; the store's group is read from /proc while it waits for its input and for the
lock; kills at random moments leave the table valid; no file in the table's folder belongs to a
player, and nothing is written anywhere else.

    system_table_users.py BUILD_DIR DROPPED_GAMES TABLE_FOLDER

As root only (it makes two users, sets a file's group and setgid bit, and mounts): anything else
skips with status 77. The store is the build's own, with the table folder it was built with; that
folder is laid out by packaging/make-system-table in a scratch folder and mounted in its place in
a mount namespace of this test's own, so the machine's folder is never touched.
"""
import grp
import os
import pwd
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
USERS = ["brondel-t38-a", "brondel-t38-b"]
NAMES = {"brondel-t38-a": "ann", "brondel-t38-b": "bob"}
ROUNDS = 400
RANKS = 14


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def as_user(user, command):
    return ["setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--"] + command


def decoded_table(path):
    """The rows of a table file as (name, score, lines): every byte is stored complemented."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    text = [bytes(255 - b for b in line).split(b"\0")[0].decode("latin-1") for line in lines]
    return [(text[3 * r], int(text[3 * r + 1] or 0), int(text[3 * r + 2] or 0))
            for r in range(RANKS)]


def gids(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("Gid:"):
                return [int(g) for g in line.split()[1:]]
    return []


def wait_for_exec(pid, program):
    """Waits until the process pid runs program (setpriv has executed it)."""
    for _ in range(500):
        try:
            if os.readlink("/proc/%d/exe" % pid) == program:
                return
        except OSError:
            pass
        time.sleep(0.01)
    fail("the store did not start")


def outside(build, games, folder):
    """Makes the users and the scratch folder, then runs the test in a mount namespace."""
    if os.geteuid() != 0:
        print("SKIP: needs root (two users, the games group, a setgid store, a mount)")
        sys.exit(77)
    try:
        grp.getgrnam("games")
    except KeyError:
        print("SKIP: no games group")
        sys.exit(77)
    if subprocess.run(["unshare", "--mount", "true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("SKIP: no mount namespace may be made here")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="brondel-t38.")
    os.chmod(work, 0o755)
    try:
        for user in USERS:
            subprocess.run(["userdel", user], stderr=subprocess.DEVNULL)
            subprocess.run(["useradd", "--no-create-home", "--user-group", "--home-dir",
                            "/nonexistent", "--shell", "/usr/sbin/nologin", user], check=True)
        result = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                                 os.path.abspath(__file__), "--inside", build, games, folder,
                                 work])
        return result.returncode
    finally:
        for user in USERS:
            subprocess.run(["userdel", user], stderr=subprocess.DEVNULL)
        subprocess.run(["rm", "-rf", work])


def inside(build, games, folder, work):
    games_gid = grp.getgrnam("games").gr_gid
    # The store as installed: root's, the games group's, setgid; and a copy without the bit.
    store = os.path.join(work, "brondel-store")
    plain = os.path.join(work, "brondel-store-plain")
    subprocess.run(["install", "-m", "0755", os.path.join(build, "brondel-store"), store],
                   check=True)
    subprocess.run(["install", "-m", "0755", store, plain], check=True)
    os.chown(store, 0, games_gid)
    os.chmod(store, 0o2755)

    # The table's folder as the install lays it out, with every row empty so that every game
    # enters, mounted where the store looks for it.
    table = os.path.join(work, "table")
    empty = os.path.join(work, "empty.dat")
    subprocess.run([games, "--empty-table", empty], check=True)
    subprocess.run(["sh", os.path.join(SOURCE, "packaging", "make-system-table"), table, empty],
                   check=True)
    top = "/" + folder.strip("/").split("/")[0]
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", top], check=True)
    os.makedirs(folder)
    subprocess.run(["mount", "--bind", table, folder], check=True)
    table_file = os.path.join(folder, "highscore.dat")

    # The replays each user hands in, lowest score first, so that nearly every one enters.
    replays = os.path.join(work, "replays")
    os.mkdir(replays)
    os.chmod(replays, 0o755)
    played = {}
    for n, user in enumerate(USERS):
        listed = subprocess.run([games, replays, NAMES[user], str(1 + 1000 * n), str(ROUNDS)],
                                check=True, capture_output=True, text=True).stdout.split("\n")
        games_of = [line.split() for line in listed if line]
        games_of.sort(key=lambda g: int(g[1]))
        played[user] = [(g[0], (g[3], int(g[1]), int(g[2]))) for g in games_of]
    # Where the stores run: it must stay empty.
    cwd = os.path.join(work, "cwd")
    os.mkdir(cwd)
    os.chmod(cwd, 0o777)

    # The group while it reads its input: the player's own, games only as the saved group.
    user = USERS[0]
    gid = pwd.getpwnam(user).pw_gid
    fifo = os.path.join(work, "held")
    os.mkfifo(fifo, 0o666)
    writer = os.open(fifo, os.O_RDWR)
    reader = os.open(fifo, os.O_RDONLY)
    waiting = subprocess.Popen(as_user(user, [store]), stdin=reader, cwd=cwd,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    os.close(reader)
    wait_for_exec(waiting.pid, store)
    time.sleep(0.2)
    reading = gids(waiting.pid)
    os.close(writer)
    said = waiting.communicate(timeout=10)[0]
    check(reading == [gid, gid, games_gid, gid],
          "reading its input the store's groups (real, effective, saved, file system) are %s, "
          "not %s" % (reading, [gid, gid, games_gid, gid]))
    check(waiting.returncode == 4, "an empty input: status %d, %r" % (waiting.returncode, said))
    print("store reading its input: Gid %s (games only saved)" % reading)

    # The group while it waits for the lock, which root holds for a moment.
    holder = subprocess.Popen(["flock", os.path.join(folder, "highscore.dat.lock"), "sleep",
                               "1.5"])
    time.sleep(0.3)
    first_file, first_result = played[user][0]
    with open(first_file, "rb") as replay:
        locked = subprocess.Popen(as_user(user, [store]), stdin=replay, cwd=cwd,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wait_for_exec(locked.pid, store)
    time.sleep(0.5)
    lock_wait = gids(locked.pid)
    holder.wait()
    said = locked.communicate(timeout=15)[0]
    check(lock_wait == [gid, gid, games_gid, gid],
          "waiting for the lock the store's groups are %s" % lock_wait)
    check(locked.returncode == 0, "after the wait: status %d, %r" % (locked.returncode, said))
    print("store waiting for the lock: Gid %s; then %s" % (lock_wait, said.strip()))
    played[user] = played[user][1:]

    # Without the setgid bit the store cannot open the table, and says so; nor can a player
    # write the table himself.
    with open(first_file, "rb") as replay:
        refused = subprocess.run(as_user(user, [plain]), stdin=replay, cwd=cwd,
                                 capture_output=True, text=True)
    check(refused.returncode == 6 and "Permission denied" in refused.stderr,
          "a store without the bit: %d %r" % (refused.returncode, refused.stderr))
    direct = subprocess.run(as_user(user, ["sh", "-c", ": >>" + table_file]), cwd=cwd,
                            capture_output=True)
    check(direct.returncode != 0, "a player could write the table himself")

    # Both users at once, every round a store of the next game.
    started = time.monotonic()
    running = {u: None for u in USERS}
    statuses = {u: [] for u in USERS}
    stored_results = [first_result]
    overlapping = 0  # stores started while the other user's was still running
    rounds = {u: 0 for u in USERS}
    while any(rounds[u] < len(played[u]) or running[u] for u in USERS):
        for u in USERS:
            process = running[u]
            if process is not None and process.poll() is None:
                continue
            if process is not None:
                out = process.communicate()[0]
                statuses[u].append((process.returncode, out.strip()))
                if process.returncode == 0:
                    stored_results.append(played[u][rounds[u] - 1][1])
                running[u] = None
            if rounds[u] < len(played[u]):
                other = running[USERS[1 - USERS.index(u)]]
                overlapping += 1 if other is not None and other.poll() is None else 0
                with open(played[u][rounds[u]][0], "rb") as replay:
                    running[u] = subprocess.Popen(as_user(u, [store]), stdin=replay, cwd=cwd,
                                                  stdout=subprocess.PIPE,
                                                  stderr=subprocess.STDOUT, text=True)
                rounds[u] += 1
        time.sleep(0.0005)
    seconds = time.monotonic() - started
    every = [s for u in USERS for s in statuses[u]]
    counts = {}
    for status, _ in every:
        counts[status] = counts.get(status, 0) + 1
    check(set(counts) <= {0, 5}, "statuses other than stored or below every row: %s, e.g. %s"
          % (counts, [s for s in every if s[0] not in (0, 5)][:3]))
    rows = decoded_table(table_file)
    all_results = [r for u in USERS for _, r in played[u]] + [first_result]
    best = sorted((r[1] for r in all_results), reverse=True)[:RANKS]
    check(sorted((r[1] for r in rows), reverse=True) == best,
          "the table's scores %s are not the best %s of all stored" % ([r[1] for r in rows], best))
    for row in rows:
        check(row in stored_results, "row %s was never stored" % (row,))
    check(overlapping > len(every) // 4, "only %d stores overlapped" % overlapping)
    print("%d stores by two users at once in %.1f s, %d started while the other's ran: %d stored, "
          "%d below every row, none lost" % (len(every), seconds, overlapping, counts.get(0, 0),
                                             counts.get(5, 0)))

    # Every row's replay proves to its row.
    replay_folder = os.path.join(folder, "replays")
    named = sorted(n for n in os.listdir(replay_folder) if not n.startswith(".spare-"))
    check(len(named) == RANKS, "%d row replays for %d rows: %s" % (len(named), RANKS, named))
    for name in named:
        verified = subprocess.run([os.path.join(build, "brondel"), "--verify",
                                   os.path.join(replay_folder, name)], capture_output=True,
                                  text=True)
        check(verified.returncode == 0, "%s does not prove: %s" % (name, verified.stderr))
        score, lines = name.split("-")[0:2]
        check("score %s, lines %s," % (score, lines) in verified.stdout,
              "%s proves to %s" % (name, verified.stdout.strip()))

    # Kills at random moments of a store: the next store finds a valid table every time.
    rng = random.Random(38)
    kill_files = [f for f, _ in played[USERS[1]][-40:]]
    for round_ in range(40):
        with open(kill_files[round_], "rb") as replay:
            victim = subprocess.Popen(as_user(USERS[1], [store]), stdin=replay, cwd=cwd,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, 0.004))
        victim.kill()
        victim.wait()
        with open(kill_files[round_], "rb") as replay:
            after = subprocess.run(as_user(USERS[0], [store]), stdin=replay, cwd=cwd,
                                   capture_output=True, text=True)
        check(after.returncode in (0, 5),
              "after a kill, round %d: %d %s" % (round_, after.returncode, after.stderr))
    check(len(os.listdir(replay_folder)) == 15, "the replay pool is no longer 15 files")
    print("40 stores killed at random moments: the table valid after each")

    # What one store does to the file system, traced: it makes no file, removes none, and opens
    # for writing only names within the folders it opened, from the table's folder down.
    if shutil.which("strace"):
        trace = os.path.join(work, "store.trace")
        with open(played[USERS[0]][-1][0], "rb") as replay:
            traced = subprocess.run(
                ["strace", "-f", "-qq", "-u", USERS[0], "-o", trace, "-e",
                 "trace=open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,"
                 "mkdirat,link,linkat,symlink,symlinkat,truncate,chmod,fchmodat,chown,fchownat",
                 store], stdin=replay, cwd=cwd, capture_output=True, text=True)
        check(traced.returncode in (0, 5), "the traced store: %d %s"
              % (traced.returncode, traced.stderr))
        folders = {}
        for line in open(trace):
            call = line.split(None, 1)[1] if line[0].isdigit() else line
            name = call.split("(", 1)[0]
            check(name in ("openat", "open", "renameat2"), "the store calls %s" % call.strip())
            if name == "renameat2":
                fds = [a.strip() for a in call.split("(", 1)[1].split(",")[0:3:2]]
                check(all(fd in folders for fd in fds), "a rename outside the folder: " + call)
                continue
            check("O_CREAT" not in call, "the store makes a file: " + call.strip())
            args = call.split("(", 1)[1]
            dirfd, path = args.split(",")[0].strip(), args.split('"')[1]
            result = call.rsplit("=", 1)[1].split()[0]
            if "O_DIRECTORY" in call and (path == folder or dirfd in folders):
                folders[result] = path
            writing = "O_WRONLY" in call or "O_RDWR" in call
            check(not writing or dirfd in folders, "the store writes outside the folder: "
                  + call.strip())
        print("one store traced: no file made or removed, every write within %s" % folder)

    # Nothing in the folder is a player's, and nothing was written where the stores ran.
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in dirnames + filenames:
            st = os.lstat(os.path.join(dirpath, name))
            check(st.st_uid == 0 and st.st_gid == games_gid,
                  "%s belongs to %d:%d" % (os.path.join(dirpath, name), st.st_uid, st.st_gid))
    check(os.listdir(cwd) == [], "the stores wrote into their working folder: %s"
          % os.listdir(cwd))
    print("every file of the folder root:games; nothing written elsewhere")
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--inside":
        sys.exit(inside(*sys.argv[2:6]))
    sys.exit(outside(*sys.argv[1:4]))
