#pragma once
// A channel for the one message a worker sends at its end. The receiver
// never waits and can tell a silent end (the sender gone) from "not yet".
#include <memory>
#include <mutex>
#include <optional>

namespace vorlatine {

template <class T>
class MessageChannel {
    struct State {
        std::mutex mutex;
        std::optional<T> message;
        bool sender_alive = true;
        bool receiver_alive = true;
    };

public:
    class Sender {
    public:
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) = delete;
        ~Sender() {
            if (!state_) return;
            std::lock_guard lock(state_->mutex);
            state_->sender_alive = false;
        }
        // False (and the message dropped) when the receiver is gone.
        bool send(T message) {
            std::optional<T> dropped;  // destroyed outside the lock
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) {
                dropped.emplace(std::move(message));
                return false;
            }
            state_->message.emplace(std::move(message));
            return true;
        }

    private:
        std::shared_ptr<State> state_;
    };

    enum class Status { Empty, Message, Disconnected };

    class Receiver {
    public:
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&& other) noexcept {
            close();
            state_ = std::move(other.state_);
            return *this;
        }
        ~Receiver() { close(); }

        // Takes the message when there is one, without waiting.
        Status try_receive(std::optional<T>& out) {
            std::lock_guard lock(state_->mutex);
            if (state_->message) {
                out = std::move(state_->message);
                state_->message.reset();
                return Status::Message;
            }
            return state_->sender_alive ? Status::Empty : Status::Disconnected;
        }

    private:
        void close() {
            if (!state_) return;
            std::optional<T> dropped;
            {
                std::lock_guard lock(state_->mutex);
                state_->receiver_alive = false;
                dropped = std::move(state_->message);
                state_->message.reset();
            }
        }
        std::shared_ptr<State> state_;
    };

    static std::pair<Sender, Receiver> open() {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace vorlatine
