"""Calls of one computation from several threads at once, against its results alone."""
import threading


def differing_calls(compute, alone, threads=8, rounds=10):
    """(thread, round) of every call compute(k) whose result differs from alone[k], while `threads`
    threads each run `rounds` rounds over the inputs at once."""
    differing = []

    def run(index):
        for round_ in range(rounds):
            k = (index + round_) % len(alone)
            if compute(k) != alone[k]:
                differing.append((index, round_))

    workers = [threading.Thread(target=run, args=(index,)) for index in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    return differing
